/*
 * Tests how PopupGUI makes windows from prefabs and how each window's PopupController plays one
 * animator state on opening and another on hiding. The fixture sets up a factory with an empty
 * container and two templates, and some tests put a template of their own into another slot before
 * opening it. Results are read from the animator's state, the "PLAY:" lines of the captured log
 * and the container's children, while stepped frames move the time on. The last tests turn to the
 * achievement banner, the factory's entry in Global and the camera a canvas receives.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "engine/anim/Animator.h"
#include "engine/core/Time.h"
#include "engine/scene/Prefab.h"
#include "engine/ui/Camera.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Text.h"
#include "frame/G.h"
#include "frame/Global.h"
#include "profile/StatsWindow.h"
#include "scenes/WindowAnimations.h"
#include "screens/SettingsWindow.h"
#include "support/UiFixture.h"
#include "ui/PopupController.h"
#include "ui/PopupGUI.h"

using namespace tessel;

namespace {

// A window's own controller, as the game's windows derive theirs.
class RoundOverWindow : public PopupController {};

class PopupTest : public testing_support::UiFixture {
protected:
    // The base constructor has already made the overlay, so canvas can be used in the body.
    PopupTest() : UiFixture(testing_support::UiStart::OverlayAndEventSystem) {
        Object& factoryObject = Object::CreateUI("Popups", &canvas->transform());
        Object& windows = Object::CreateUI("Windows", &factoryObject.transform());
        factory = &factoryObject.AddComponent<PopupGUI>();
        // The container is an object of its own, so its child count is the number of open windows.
        // Slots not filled here stay empty, which the test of a missing template relies on.
        factory->container = &windows.transform();
        factory->rulesWindow = Window<PopupController>("RulesWindow", PopupAnimationType::WindowFade);
        factory->roundOverWindow =
            Window<RoundOverWindow>("RoundOverWindow", PopupAnimationType::WindowSmall);
    }

    // A window template as the scene data builds one: animator with the window states, group,
    // controller.
    template <typename Controller>
    static Prefab Window(const std::string& name, PopupAnimationType type) {
        // The type is captured by value because the builder can run long after Window has
        // returned.
        return Prefab{name, TransformKind::Rect, [type](Object& root) {
                          root.AddComponent<CanvasGroup>();
                          root.AddComponent<Animator>().runtimeAnimatorController = MakeWindowController();
                          root.AddComponent<Controller>().popupAnimationType = type;
                      }};
    }

    // Null for no window as well as for several, so comparing it with a window also proves that it
    // is the only one.
    Object* OnlyWindow() const {
        Transform& c = *factory->container;
        return c.childCount() == 1 ? &c.GetChild(0).gameObject() : nullptr;
    }

    PopupGUI* factory = nullptr;
};

TEST_F(PopupTest, FadeWindowPlaysItsPairAndIsGoneOneSecondAfterHide) {
    PopupController& window = factory->ShowRulesPopup();
    // The Ref turns false once the object is destroyed, so it can be tested when the plain
    // reference `window` may no longer be used.
    Ref<Object> object = &window.gameObject();
    EXPECT_EQ(OnlyWindow(), object.get());
    EXPECT_EQ(window.transform().localScale(), Vector3(1, 1, 1));
    EXPECT_EQ(window.popupGUI.get(), factory);
    Animator& animator = *window.GetComponent<Animator>();
    EXPECT_EQ(animator.GetCurrentStateName(), "WindowFadeIn");
    EXPECT_EQ(log->Messages().back(), "PLAY: WindowFadeIn");
    EXPECT_EQ(log->Entries().back().level, LogLevel::Info);
    engine->RunSeconds(0.5);
    EXPECT_FLOAT_EQ(window.GetComponent<CanvasGroup>()->alpha, 1.0f);

    window.Hide();
    // The deadline counts from the call to Hide, so the time is taken before any frame is stepped.
    const float hidden = Time::time();
    EXPECT_EQ(animator.GetCurrentStateName(), "WindowFadeOut");
    EXPECT_EQ(log->Messages().back(), "PLAY: WindowFadeOut");
    // Up to 0.95 seconds after Hide the window must still exist, which rules out an early
    // destruction.
    while (Time::time() < hidden + 0.95f) {
        Frames(1);
    }
    EXPECT_TRUE(object);
    // The margin of 1e-4 absorbs float rounding: a time just short of the full second would
    // otherwise cost one more frame than meant.
    while (Time::time() < hidden + 1.0f - 1e-4f) {
        Frames(1);
    }
    // One frame past the deadline is allowed for the destruction to take effect.
    Frames(1);
    EXPECT_FALSE(object);
    EXPECT_EQ(factory->container->childCount(), 0);
}

TEST_F(PopupTest, EveryAnimationTypeChoosesItsStatePair) {
    struct Case {
        int type;
        const char* show;
        const char* hide;
    };
    // Types 0 to 4 each have their own pair. 7 and -1 lie outside that range and must fall back to
    // the pair of type 0.
    for (Case c :
         {Case{0, "WindowFullscreenShow", "WindowFullscreenHide"},
          Case{1, "WindowAlterShow", "WindowAlterHide"}, Case{2, "WindowSmallShow", "WindowSmallHide"},
          Case{3, "WindowFullscreenShowCenter", "WindowFullscreenHideCenter"},
          Case{4, "WindowFadeIn", "WindowFadeOut"}, Case{7, "WindowFullscreenShow", "WindowFullscreenHide"},
          Case{-1, "WindowFullscreenShow", "WindowFullscreenHide"}}) {
        // Each round replaces the template in the same slot, so one opening method serves all the
        // types.
        factory->exitConfirmationWindow =
            Window<PopupController>("ExitConfirmation", static_cast<PopupAnimationType>(c.type));
        PopupController& window = factory->ShowExitConfirmationPopup();
        Animator& animator = *window.GetComponent<Animator>();
        EXPECT_EQ(animator.GetCurrentStateName(), c.show) << c.type;
        EXPECT_TRUE(log->Contains(std::string("PLAY: ") + c.show));
        // HideTutorial must choose the same hide state of the pair as the type demands, just as
        // Hide does in the other tests.
        window.HideTutorial();
        EXPECT_EQ(animator.GetCurrentStateName(), c.hide) << c.type;
        EXPECT_TRUE(log->Contains(std::string("PLAY: ") + c.hide));
        // Removes the copy at once instead of waiting out its hiding, so the next round starts
        // without it.
        DestroyImmediate(window.gameObject());
    }
}

// With the first Hide at time t and the second at t + 0.5, the window must go at about t + 1.0 and
// not at t + 1.5.
TEST_F(PopupTest, SecondHideReplaysTheStateButDestructionKeepsTheFirstTime) {
    PopupController& window = factory->ShowRulesPopup();
    Ref<Object> object = &window.gameObject();
    window.Hide();
    const float first = Time::time();
    engine->RunSeconds(0.5);
    // Cleared so that the comparison below sees only what the second Hide logs.
    log->Clear();
    window.Hide();
    EXPECT_EQ(log->Messages(), (std::vector<std::string>{"PLAY: WindowFadeOut"}));
    EXPECT_EQ(window.GetComponent<Animator>()->stateTime(), 0.0f) << "played again from the start";
    // The limit of two seconds turns a window that is never destroyed into a failure instead of an
    // endless loop.
    while (object && Time::time() < first + 2.0f) {
        Frames(1);
    }
    EXPECT_FALSE(object);
    // Time moves in steps of 1/60 second, so the destruction may be noticed up to one frame away
    // from the exact second.
    EXPECT_NEAR(Time::time(), first + 1.0f, 1.0f / 60 + 1e-4f);
}

TEST_F(PopupTest, OpeningTwiceMakesTwoAnimatedCopiesWithTheirOwnControllers) {
    PopupController& a = factory->ShowRoundOverPopup();
    // Gives the first copy a head start of five frames. The comparison of state times below needs
    // it to show that the two animators run independently.
    Frames(5);
    PopupController& b = factory->ShowRoundOverPopup();
    EXPECT_NE(&a, &b);
    EXPECT_NE(dynamic_cast<RoundOverWindow*>(&a), nullptr) << "the derived controller is the one taken";
    EXPECT_EQ(factory->container->childCount(), 2);
    for (PopupController* w : {&a, &b}) {
        Animator& animator = *w->GetComponent<Animator>();
        EXPECT_EQ(animator.GetCurrentStateName(), "WindowSmallShow");
        EXPECT_TRUE(animator.IsPlaying());
        EXPECT_EQ(w->popupGUI.get(), factory);
    }
    EXPECT_GT(a.GetComponent<Animator>()->stateTime(), b.GetComponent<Animator>()->stateTime());
    engine->RunSeconds(1.0);
    EXPECT_EQ(a.transform().localScale(), Vector3(1, 1, 1)) << "the show state settles at full size";
}

TEST_F(PopupTest, CopyIsSetToFullScaleUnderTheContainer) {
    // Without a controller the animator has no defaults to restore over the factory's scale.
    factory->gameOverWindow = Prefab{"GameOver", TransformKind::Rect, [](Object& root) {
                                         // Half size in the template, so a scale of 1 afterwards
                                         // can only have been set during the opening.
                                         root.transform().SetLocalScale({0.5f, 0.5f, 0.5f});
                                         root.AddComponent<Animator>();
                                         // The animation type is left at its default, which the
                                         // expected fullscreen state reflects. The line is logged
                                         // even though this animator has no controller to play it
                                         // from.
                                         root.AddComponent<PopupController>();
                                     }};
    PopupController& window = factory->ShowGameOverPopup();
    EXPECT_EQ(window.transform().parent(), factory->container.get());
    EXPECT_EQ(window.transform().localScale(), Vector3(1, 1, 1));
    EXPECT_EQ(log->Messages().back(), "PLAY: WindowFullscreenShow");
}

TEST_F(PopupTest, MissingTemplateOrControllerFailsTheOpening) {
    // The fixture leaves the settings slot empty, so there is no template to copy.
    EXPECT_THROW(factory->ShowSettingsPopup(), std::invalid_argument);
    // This template exists but carries no PopupController, which is a different failure from an
    // empty slot.
    factory->statsWindow =
        Prefab{"Bare", TransformKind::Rect, [](Object& root) { root.AddComponent<Animator>(); }};
    EXPECT_THROW(factory->ShowStatsPopup(), std::logic_error);
}

TEST_F(PopupTest, AchievementBannerShowsTextAndScore) {
    Object& banner = Object::CreateUI("Achievement", &canvas->transform());
    banner.AddComponent<CanvasGroup>();
    Animator& animator = banner.AddComponent<Animator>();
    animator.runtimeAnimatorController = MakeAchievementController();
    Text& text = Object::CreateUI("Text", &banner.transform()).AddComponent<Text>();
    Text& score = Object::CreateUI("Score", &banner.transform()).AddComponent<Text>();
    // The banner is wired up as a ready scene object, not as a template, so showing it only fills
    // the two texts and plays a state.
    factory->achievmentBlock = &animator;
    factory->achievmentText = &text;
    factory->achievmentScore = &score;
    Frames(1);
    EXPECT_FLOAT_EQ(banner.GetComponent<CanvasGroup>()->alpha, 0.0f) << "hidden until shown";
    factory->ShowAchievment("New record", 150);
    EXPECT_EQ(text.text, "New record");
    EXPECT_EQ(score.text, "150");
    EXPECT_EQ(animator.GetCurrentStateName(), "AchievementAni");
    engine->RunSeconds(0.5);
    EXPECT_FLOAT_EQ(banner.GetComponent<CanvasGroup>()->alpha, 1.0f);
    // Brings the total to 1.1 seconds after showing, by which time the banner has faded out again
    // by itself.
    engine->RunSeconds(0.6);
    EXPECT_FLOAT_EQ(banner.GetComponent<CanvasGroup>()->alpha, 0.0f);
    EXPECT_TRUE(banner.activeSelf()) << "the banner is neither created nor destroyed";
    EXPECT_EQ(factory->getContainer().get(), factory->container.get());
}

TEST_F(PopupTest, FactoryRegistersItselfOnItsFirstFrameReplacingThePreviousOne) {
    Global& registry = Object::Create("Globals").AddComponent<Global>();
    // The registry must be reachable through G::O before any frame runs, since the factory enters
    // itself there on its first frame.
    ASSERT_EQ(G::O.get(), &registry);
    Frames(1);
    EXPECT_EQ(registry.popupGUI.get(), factory);
    PopupGUI& next = Object::CreateUI("Next").AddComponent<PopupGUI>();
    // Adding the component alone changes nothing, so for this moment both factories exist and the
    // older one is still registered.
    EXPECT_EQ(registry.popupGUI.get(), factory) << "still the previous factory before the first frame";
    Frames(1);
    EXPECT_EQ(registry.popupGUI.get(), &next);
}

TEST_F(PopupTest, CanvasWithoutCameraGetsTheMainCamera) {
    Object& cameraObject = Object::Create("Main Camera");
    // The tag tells this camera from the second one, which has none, so the test can see which of
    // the two was picked.
    cameraObject.tag = "MainCamera";
    Camera& main = cameraObject.AddComponent<Camera>();
    Camera& other = Object::Create("Other").AddComponent<Camera>();

    Prefab withoutCamera{"GUI", TransformKind::Rect, [](Object& root) {
                             root.AddComponent<Canvas>();
                             root.AddComponent<PopupGUI>();
                         }};
    Object& a = Instantiate(withoutCamera);
    // Checked without stepping a frame: the camera must be in place as soon as Instantiate
    // returns.
    EXPECT_EQ(a.GetComponent<Canvas>()->worldCamera.get(), &main);

    // The second camera is captured by reference, which holds because the prefab is only used
    // within this test. A camera already set by the template must not be replaced by the main one.
    Prefab withCamera{"GUI", TransformKind::Rect, [&](Object& root) {
                          root.AddComponent<Canvas>().worldCamera = &other;
                          root.AddComponent<PopupGUI>();
                      }};
    Object& b = Instantiate(withCamera);
    EXPECT_EQ(b.GetComponent<Canvas>()->worldCamera.get(), &other);
}

}  // namespace
