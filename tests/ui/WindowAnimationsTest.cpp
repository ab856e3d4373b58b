/*
 * Checks the animation states themselves: how each one starts, moves and ends, and that the
 * registered controllers contain the states other code asks for by name. A helper makes a window
 * at rest with a given controller, and the tests then either play a state and let time pass, or
 * sample it at a chosen moment. State names come from the popup controller's own mapping where
 * possible, so a name that the animations lack fails here. The last test repeats the lookups after
 * start-up registration alone.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/anim/Animator.h"
#include "engine/scene/Resources.h"
#include "engine/ui/CanvasGroup.h"
#include "scenes/ButtonAnimations.h"
#include "scenes/Scenes.h"
#include "scenes/WindowAnimations.h"
#include "support/UiFixture.h"
#include "ui/ButtonAdvanced.h"
#include "ui/PopupAnimationType.h"
#include "ui/PopupController.h"

using namespace tessel;

namespace {

class WindowAnimationsTest : public testing_support::UiFixture {
protected:
    WindowAnimationsTest() : UiFixture(testing_support::UiStart::OverlayAndEventSystem) {}

    // A window root at rest: full size, opaque, centred.
    Animator& Window(std::shared_ptr<AnimatorController> controller) {
        Object& o = Object::CreateUI("Window", &canvas->transform());
        // Refers to the most recently made window only; each call replaces it, and it must not be
        // used after that window is destroyed.
        group = &o.AddComponent<CanvasGroup>();
        Animator& animator = o.AddComponent<Animator>();
        animator.runtimeAnimatorController = std::move(controller);
        // Lets the animator take up the controller's defaults, which is how the achievement banner
        // comes to be transparent before anything is played.
        Frames(1);
        return animator;
    }

    Vector3 Scale(const Animator& a) const { return a.transform().localScale(); }
    float Y(const Animator& a) const { return Rect(a.gameObject()).anchoredPosition().y; }

    CanvasGroup* group = nullptr;
};

TEST_F(WindowAnimationsTest, ShowStatesStartHiddenAndSettleAtRestWithinASecond) {
    // Runs through all five animation types, with a fresh window for each so that no pose carries
    // over.
    for (int type = 0; type <= 4; ++type) {
        Animator& a = Window(MakeWindowController());
        const std::string state = PopupController::ShowState(static_cast<PopupAnimationType>(type));
        ASSERT_TRUE(a.HasState(state)) << state;
        EXPECT_LE(a.GetStateLength(state), 1.0f) << state;
        EXPECT_GT(a.GetStateLength(state), 0.1f) << state;
        a.Play(state);
        // No frame has run since Play, so the first pose is applied by the call itself and the
        // window does not flash up opaque.
        EXPECT_FLOAT_EQ(group->alpha, 0.0f) << state << " starts transparent";
        engine->RunSeconds(a.GetStateLength(state) / 2);
        EXPECT_GT(group->alpha, 0.0f) << state;
        // Half the state's length has already passed, and as no state is longer than a second,
        // this surely takes it beyond its end.
        engine->RunSeconds(1.0);
        EXPECT_FLOAT_EQ(group->alpha, 1.0f) << state;
        EXPECT_EQ(Scale(a), Vector3(1, 1, 1)) << state;
        EXPECT_FLOAT_EQ(Y(a), 0.0f) << state;
        DestroyImmediate(a.gameObject());
    }
}

TEST_F(WindowAnimationsTest, HideStatesEndTransparentWithinASecond) {
    for (int type = 0; type <= 4; ++type) {
        Animator& a = Window(MakeWindowController());
        const std::string state = PopupController::HideState(static_cast<PopupAnimationType>(type));
        ASSERT_TRUE(a.HasState(state)) << state;
        // A popup is destroyed one second after Hide, so a longer hide state would be cut off
        // before the window had faded.
        EXPECT_LE(a.GetStateLength(state), 1.0f) << state;
        a.Play(state);
        // The hide state has to begin exactly at the resting pose, or the open window would jump
        // when it is closed.
        EXPECT_FLOAT_EQ(group->alpha, 1.0f) << state << " starts from the open window";
        EXPECT_EQ(Scale(a), Vector3(1, 1, 1)) << state;
        engine->RunSeconds(1.0);
        EXPECT_FLOAT_EQ(group->alpha, 0.0f) << state;
        DestroyImmediate(a.gameObject());
    }
}

TEST_F(WindowAnimationsTest, EachPairMovesItsOwnWay) {
    Animator& a = Window(MakeWindowController());
    // Sample poses the window at the given time without waiting. All samples share one window, so
    // each state must set what the previous one changed: the fade at the end has to bring scale
    // and height back to rest.
    a.Sample("WindowAlterShow", 0.0f);
    EXPECT_LT(Y(a), -500.0f) << "the alternative window comes from below";
    EXPECT_EQ(Scale(a), Vector3(1, 1, 1));
    a.Sample("WindowSmallShow", 0.0f);
    EXPECT_LT(Scale(a).x, 0.75f) << "small windows grow from small";
    // At 0.2 s the window is past its full size and has yet to settle back to 1.
    a.Sample("WindowSmallShow", 0.2f);
    EXPECT_GT(Scale(a).x, 1.0f) << "with an overshoot";
    a.Sample("WindowFullscreenShowCenter", 0.0f);
    EXPECT_GT(Scale(a).x, 1.0f) << "centred windows settle from larger";
    a.Sample("WindowFadeIn", 0.1f);
    EXPECT_EQ(Scale(a), Vector3(1, 1, 1)) << "a plain fade does not scale";
    EXPECT_FLOAT_EQ(Y(a), 0.0f);
}

TEST_F(WindowAnimationsTest, AchievementBannerPopsInAndFadesOutWithinASecond) {
    Animator& a = Window(MakeAchievementController());
    EXPECT_FLOAT_EQ(group->alpha, 0.0f) << "hidden by default";
    EXPECT_LE(a.GetStateLength("AchievementAni"), 1.0f);
    a.Play("AchievementAni");
    engine->RunSeconds(0.5);
    EXPECT_FLOAT_EQ(group->alpha, 1.0f);
    // 1.1 s in all, later than the longest length allowed above, so the banner must have faded out
    // again.
    engine->RunSeconds(0.6);
    EXPECT_FLOAT_EQ(group->alpha, 0.0f);
}

TEST_F(WindowAnimationsTest, ButtonTapSqueezesAndReturnsAndIsRegisteredAsButton) {
    RegisterButtonAnimations();
    // The lookup depends on the registration just before it and on this exact name.
    auto controller = Resources::Load<AnimatorController>("Button");
    ASSERT_NE(controller, nullptr);
    Animator& a = Window(controller);
    EXPECT_LE(a.GetStateLength("ButtonTap"), 1.0f);
    // Caught early in the tap, while the button is still squeezed; the full playback below ends at
    // normal size.
    a.Sample("ButtonTap", 0.07f);
    EXPECT_LT(Scale(a).x, 1.0f);
    a.Play("ButtonTap");
    engine->RunSeconds(0.5);
    EXPECT_EQ(Scale(a), Vector3(1, 1, 1));
    RegisterWindowAnimations();
    EXPECT_NE(Resources::Load<AnimatorController>("Windows/Window"), nullptr);
    EXPECT_NE(Resources::Load<AnimatorController>("Windows/Achievement"), nullptr);
}

TEST_F(WindowAnimationsTest, StartUpRegistersTheControllersThatTemplatesAndButtonsLoad) {
    // Drops whatever was registered earlier, so that the controllers found below can only come
    // from RegisterScenes.
    Resources::Clear();
    RegisterScenes();
    Animator& window = Window(Resources::Load<AnimatorController>("Windows/Window"));
    for (int type = 0; type <= 4; ++type) {
        const auto pair = static_cast<PopupAnimationType>(type);
        EXPECT_TRUE(window.HasState(PopupController::ShowState(pair))) << type;
        EXPECT_TRUE(window.HasState(PopupController::HideState(pair))) << type;
    }
    Animator& banner = Window(Resources::Load<AnimatorController>("Windows/Achievement"));
    EXPECT_TRUE(banner.HasState("AchievementAni"));

    auto& button = Object::CreateUI("Play", &canvas->transform()).AddComponent<ButtonAdvanced>();
    // No animator is assigned to the button here; it must have obtained one with the tap state by
    // the end of its first frame.
    Frames(1);
    ASSERT_TRUE(button.AnimatorComponent);
    EXPECT_TRUE(button.AnimatorComponent->HasState("ButtonTap"));
}

}  // namespace
