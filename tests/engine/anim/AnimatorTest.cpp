/*
 * Plays small clips on a window hierarchy and checks the values that land on its components.
 * Sample writes a state's values for a given time directly, while Play selects a state whose time
 * then advances as the engine steps. Expected numbers follow from the keys set up in the fixture
 * and from 60 frames a second. The tests also cover what happens around a clip: defaults recorded
 * at binding, finished and stopped states, and controllers or objects that are missing.
 */
#include <gtest/gtest.h>

#include <memory>

#include "engine/anim/Animator.h"
#include "engine/core/Time.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Text.h"
#include "support/UiFixture.h"

namespace tessel::testing {
namespace {

// The frame length the expected times are based on: 6 frames are 0.1 s and 15 are 0.25 s.
constexpr float kFrame = 1.0f / 60.0f;

// A window with a panel, a title and a badge, and a controller with a show, a hide, a loop and an
// idle state.
class AnimatorTest : public testing_support::UiFixture {
protected:
    // Builds the hierarchy before the clips, whose track paths are relative to the animator's
    // object: an empty path is the window itself and "Panel/Icon" a grandchild. Renaming an object
    // here would make its tracks miss it.
    AnimatorTest() {
        canvas = &MakeCanvas();
        window = &Object::CreateUI("Window", &canvas->transform());
        group = &window->AddComponent<CanvasGroup>();
        Object& panel = Object::CreateUI("Panel", &window->transform());
        Rect(panel).SetAnchoredPosition({0, -50});
        title = &Object::CreateUI("Title", &panel.transform()).AddComponent<Text>();
        title->color = {1, 1, 1, 1};
        badge = &Object::CreateUI("Badge", &panel.transform());
        image = &MakeImage(panel.transform(), "Icon", {0, 0}, {10, 10});

        auto show = std::make_shared<AnimationClip>();
        // Two segments of different slope: the scale gains 0.5 in the first 0.2 s and only 0.2 in
        // the second.
        show->AddLocalScale("", {{0, {0.5f, 0.5f, 1}}, {0.2f, {1, 1, 1}}, {0.4f, {1.2f, 1.2f, 1}}});
        show->AddCanvasGroupAlpha("", {{0, 0}, {0.2f, 1}});
        show->AddAnchoredPosition("Panel", {{0, {0, -50}}, {0.4f, {0, 150}}});
        // These keys start after the clip does and end before it, so the first and last values
        // have to hold outside them.
        show->AddTextColor("Panel/Title", {{0.1f, {1, 1, 1, 0}}, {0.3f, {1, 1, 1, 1}}});
        show->AddActive("Panel/Badge", {{0, false}, {0.25f, true}});
        // Turns through zero. Angles read back in the range from 0 to 360, so -90 is expected as
        // 270 and -45 as 315.
        show->AddLocalEulerAngles("Panel/Icon", {{0, {0, 0, -90}}, {0.4f, {0, 0, 90}}});

        auto hide = std::make_shared<AnimationClip>();
        hide->AddCanvasGroupAlpha("", {{0, 1}, {0.5f, 0}});

        auto pulse = std::make_shared<AnimationClip>();
        pulse->AddImageColor("Panel/Icon", {{0, {1, 0, 0, 1}}, {0.5f, {0, 0, 1, 1}}});

        controller = std::make_shared<AnimatorController>();
        // The order matters: the animator starts in Idle, and tests reach Hide as states[2] and
        // Pulse as states[3]. Idle has no clip.
        controller->AddState("Idle", nullptr);
        controller->AddState("Show", show);
        controller->AddState("Hide", hide);
        controller->AddState("Pulse", pulse, AnimationWrapMode::Loop);

        animator = &window->AddComponent<Animator>();
        animator->runtimeAnimatorController = controller;
    }

    Vector3 Scale() const { return window->transform().localScale(); }
    float Angle() const { return image->transform().localEulerAngles().z; }

    Canvas* canvas = nullptr;
    Object* window = nullptr;
    CanvasGroup* group = nullptr;
    Text* title = nullptr;
    Object* badge = nullptr;
    Image* image = nullptr;
    std::shared_ptr<AnimatorController> controller;
    Animator* animator = nullptr;
};

TEST_F(AnimatorTest, SamplesEveryTrackAtTheGivenTime) {
    struct Case {
        float time;
        float scale;
        float alpha;
        float panelY;
        float titleAlpha;
        bool badgeActive;
        float angle;
    };
    // At 0.25 s the scale is 1 + 0.2 * 0.05 / 0.2 = 1.05, the panel is at -50 + 200 * 0.625 = 75,
    // the title alpha is 0.15 / 0.2 = 0.75 and the angle is -90 + 180 * 0.625 = 22.5. The badge
    // switches on exactly at its key.
    const Case cases[] = {
        {0.0f, 0.5f, 0.0f, -50, 0.0f, false, 270},
        {0.1f, 0.75f, 0.5f, 0, 0.0f, false, 315},
        {0.2f, 1.0f, 1.0f, 50, 0.5f, false, 0},
        {0.25f, 1.05f, 1.0f, 75, 0.75f, true, 22.5f},
        {0.4f, 1.2f, 1.0f, 150, 1.0f, true, 90},
        {9.0f, 1.2f, 1.0f, 150, 1.0f, true, 90},  // past the end of a state that does not loop
        {-1.0f, 0.5f, 0.0f, -50, 0.0f, false, 270},
        {0.3f, 1.1f, 1.0f, 100, 1.0f, true, 45},  // and back: sampling does not depend on the past
    };
    // The cast holds because the panel was made with CreateUI and so has a RectTransform.
    auto& panelRect = static_cast<RectTransform&>(*window->transform().Find("Panel"));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.time);
        animator->Sample("Show", c.time);
        EXPECT_NEAR(Scale().x, c.scale, 1e-5);
        EXPECT_NEAR(Scale().y, c.scale, 1e-5);
        EXPECT_FLOAT_EQ(Scale().z, 1);
        EXPECT_NEAR(group->alpha, c.alpha, 1e-5);
        EXPECT_NEAR(panelRect.anchoredPosition().y, c.panelY, 1e-3);
        EXPECT_NEAR(title->color.a, c.titleAlpha, 1e-5);
        EXPECT_FLOAT_EQ(title->color.r, 1);
        EXPECT_EQ(badge->activeSelf(), c.badgeActive);
        EXPECT_NEAR(Angle(), c.angle, 1e-3);
    }
    // Sampling writes values but does not change the current state.
    EXPECT_TRUE(animator->GetCurrentStateName() == "Idle");
}

TEST_F(AnimatorTest, LoopingStatesWrapAndOtherStatesHoldTheirEnd) {
    // 0.75 s wraps to 0.25 s in the 0.5 s loop, halfway from red to blue. A time of 1.0 wraps to
    // the start and is red again, while Hide, which does not loop, keeps its final alpha of 0.
    animator->Sample("Pulse", 0.75f);
    EXPECT_NEAR(image->color.r, 0.5f, 1e-5);
    EXPECT_NEAR(image->color.b, 0.5f, 1e-5);
    animator->Sample("Pulse", 1.0f);
    EXPECT_NEAR(image->color.r, 1.0f, 1e-5);
    animator->Sample("Hide", 0.75f);
    EXPECT_NEAR(group->alpha, 0.0f, 1e-5);
}

TEST_F(AnimatorTest, PlayRunsFromTheStartWithTheFrameClock) {
    engine->Step();
    EXPECT_EQ(animator->GetCurrentStateName(), "Idle");
    animator->Play("Show");
    EXPECT_EQ(animator->GetCurrentStateName(), "Show");
    EXPECT_TRUE(animator->IsPlaying());
    EXPECT_NEAR(Scale().x, 0.5f, 1e-5);  // the first values are written at once
    EXPECT_NEAR(group->alpha, 0.0f, 1e-5);

    // 0.1 s is half of the 0.2 s fade, hence alpha 0.5, and a quarter of the 0.4 s clip, hence a
    // normalized time of 0.25.
    engine->RunFrames(6);
    EXPECT_NEAR(animator->stateTime(), 6 * kFrame, 1e-5);
    EXPECT_NEAR(group->alpha, 0.5f, 1e-4);
    EXPECT_NEAR(animator->normalizedTime(), 0.25f, 1e-4);
    EXPECT_FLOAT_EQ(animator->GetStateLength("Show"), 0.4f);
    AnimatorStateInfo info = animator->GetCurrentAnimatorStateInfo();
    EXPECT_TRUE(info.IsName("Show"));
    EXPECT_FLOAT_EQ(info.length, 0.4f);

    // Playing again starts over, without blending.
    animator->Play("Show");
    EXPECT_NEAR(group->alpha, 0.0f, 1e-5);
    EXPECT_FLOAT_EQ(animator->stateTime(), 0);

    // Well past the end. Without a loop the normalized time stops at 1 and the last values stay in
    // place.
    engine->RunSeconds(1.0);
    EXPECT_FALSE(animator->IsPlaying());
    EXPECT_FLOAT_EQ(animator->normalizedTime(), 1.0f);
    EXPECT_NEAR(Scale().x, 1.2f, 1e-5);
    EXPECT_TRUE(badge->activeSelf());

    // A finished state leaves the properties to others.
    window->transform().SetLocalScale({3, 3, 3});
    engine->Step();
    EXPECT_FLOAT_EQ(Scale().x, 3);
}

TEST_F(AnimatorTest, PlayingFromAnUpdateDoesNotAdvanceThatFrame) {
    // Starts a state from inside a frame, on the third one. The time must still be 0 when that
    // frame ends, so a clip's first values are seen for a full frame whatever the order of
    // updates.
    class Starter : public Behaviour {
    public:
        Animator* target = nullptr;
        void Update() override {
            if (Time::frameCount() == 3) {
                target->Play("Hide");
            }
        }
    };
    Object::Create("Starter").AddComponent<Starter>().target = animator;
    engine->RunFrames(3);
    EXPECT_FLOAT_EQ(animator->stateTime(), 0);
    EXPECT_FLOAT_EQ(group->alpha, 1);
    // 15 frames after the start are 0.25 s, half of Hide, so alpha has gone from 1 to 0.5.
    engine->RunFrames(15);
    EXPECT_NEAR(animator->stateTime(), 0.25f, 1e-5);
    EXPECT_NEAR(group->alpha, 0.5f, 1e-4);
}

TEST_F(AnimatorTest, SpeedsAndTheClockScaleTheStateTime) {
    // State speed and animator speed multiply: 4 * 0.5 = 2.
    controller->states[3].speed = 4.0f;
    animator->speed = 0.5f;
    animator->Play("Pulse");
    engine->RunFrames(40);  // 2/3 s at double speed: 4/3 s into a 0.5 s loop
    EXPECT_NEAR(animator->stateTime(), 4.0f / 3.0f, 1e-4);
    // For a loop the normalized time keeps counting passes: 4/3 s over 0.5 s is 8/3. The fraction
    // 2/3 is the position within the pass, which leaves red at 1/3.
    EXPECT_NEAR(animator->normalizedTime(), 8.0f / 3.0f, 1e-3);
    EXPECT_NEAR(image->color.r, 1.0f / 3.0f, 1e-3);
    EXPECT_TRUE(animator->IsPlaying());

    // A zero time scale holds the state still. Unscaled mode ignores it, but the speeds still
    // apply: 15 frames are 0.25 s, doubled to 0.5 s.
    Time::SetTimeScale(0);
    engine->RunFrames(10);
    EXPECT_NEAR(animator->stateTime(), 4.0f / 3.0f, 1e-4);
    animator->updateMode = AnimatorUpdateMode::UnscaledTime;
    engine->RunFrames(15);
    EXPECT_NEAR(animator->stateTime(), 4.0f / 3.0f + 0.5f, 1e-4);
    // The time scale is set through a static call rather than on this fixture's objects, so it is
    // put back before the test ends.
    Time::SetTimeScale(1);
}

TEST_F(AnimatorTest, RebindRestoresTheValuesRecordedAtTheFirstBinding) {
    const Vector3 scale = Scale();
    const float alpha = group->alpha;
    const Color titleColor = title->color;
    const float angle = Angle();
    animator->Play("Show");
    engine->RunFrames(10);
    // A second state, so that Rebind has to undo properties driven by different clips, including
    // those of a state no longer playing.
    animator->Play("Pulse");
    engine->RunFrames(10);
    // Confirms that the pulse did change the colour; otherwise the check for white after Rebind
    // would prove nothing.
    ASSERT_NE(image->color, Color::white());

    animator->Rebind();
    EXPECT_EQ(Scale(), scale);
    EXPECT_FLOAT_EQ(group->alpha, alpha);
    EXPECT_EQ(title->color, titleColor);
    EXPECT_TRUE(badge->activeSelf());
    EXPECT_NEAR(Angle(), angle, 1e-4);
    EXPECT_EQ(image->color, Color::white());
    EXPECT_EQ(animator->GetCurrentStateName(), "Idle");

    // The defaults are still the first ones after a second round.
    animator->Play("Show");
    engine->RunFrames(5);
    // Show has moved the scale and alpha by now. If Rebind recorded defaults afresh before
    // restoring, these altered values would become the new ones.
    animator->Rebind();
    EXPECT_EQ(Scale(), scale);
    EXPECT_FLOAT_EQ(group->alpha, alpha);
}

TEST_F(AnimatorTest, StatesHoldWhatOtherStatesDriveAtTheDefaults) {
    animator->Sample("Show", 0.4f);
    EXPECT_NEAR(Scale().x, 1.2f, 1e-5);
    animator->Play("Hide");
    EXPECT_EQ(Scale(), Vector3::one());  // Hide does not drive the scale: back to its default
    EXPECT_FLOAT_EQ(group->alpha, 1.0f);

    // With writeDefaults off, Hide leaves alone what it does not drive, so the scale of 1.2 from
    // the sample survives the change of state.
    controller->states[2].writeDefaults = false;
    animator->Sample("Show", 0.4f);
    animator->Play("Hide");
    EXPECT_NEAR(Scale().x, 1.2f, 1e-5);
}

TEST_F(AnimatorTest, StopPlaybackFreezesTheState) {
    animator->Play("Show");
    // Stops halfway through the fade, at alpha 0.5. Six more frames of playback would reach 1, so
    // the comparison below would notice any advance.
    engine->RunFrames(6);
    animator->StopPlayback();
    float frozen = group->alpha;
    engine->RunFrames(6);
    EXPECT_FLOAT_EQ(group->alpha, frozen);
    EXPECT_FALSE(animator->IsPlaying());
    EXPECT_EQ(animator->GetCurrentStateName(), "Show");
}

TEST_F(AnimatorTest, AnUnknownStateWarnsAndChangesNothing) {
    animator->Play("Show");
    engine->RunFrames(3);
    // An unknown name is logged and otherwise ignored: Show stays current and keeps running.
    // Asking for the length of such a state gives 0.
    animator->Play("Missing");
    EXPECT_TRUE(log->Contains("no state named 'Missing'"));
    EXPECT_EQ(animator->GetCurrentStateName(), "Show");
    EXPECT_TRUE(animator->IsPlaying());
    EXPECT_FLOAT_EQ(animator->GetStateLength("Missing"), 0);
    EXPECT_FALSE(animator->HasState("Missing"));
}

TEST_F(AnimatorTest, TheDefaultStateStartsWithTheAnimator) {
    // Set before the second animator first runs, because the default is chosen when an animator
    // starts.
    controller->defaultState = "Pulse";
    Object& other = Object::CreateUI("Other", &canvas->transform());
    Object& panel = Object::CreateUI("Panel", &other.transform());
    Image& icon = MakeImage(panel.transform(), "Icon", {0, 0}, {10, 10});
    Animator& second = other.AddComponent<Animator>();
    second.runtimeAnimatorController = controller;
    engine->RunFrames(15);  // 0.25 s: halfway through the pulse
    EXPECT_EQ(second.GetCurrentStateName(), "Pulse");
    EXPECT_NEAR(icon.color.r, 0.5f, 1e-3);
    // Tracks whose objects are missing (no Title, no Badge here) are skipped; the others play.
    second.Play("Show");
    engine->RunFrames(3);
    // 0.05 s is a quarter of the first segment: 0.5 + 0.5 * 0.25 = 0.625.
    EXPECT_NEAR(other.transform().localScale().x, 0.625f, 1e-4);
    EXPECT_EQ(other.transform().childCount(), 1);
}

TEST_F(AnimatorTest, AControllerGivenLaterIsBoundOnFirstUse) {
    Object& button = Object::CreateUI("Button", &window->transform());
    Animator& late = button.AddComponent<Animator>();
    // The animator goes through a frame without any controller, so the later assignment happens
    // after it has started.
    engine->Step();
    auto tap = std::make_shared<AnimationClip>();
    tap->AddLocalScale("", {{0, {1, 1, 1}}, {0.1f, {0.9f, 0.9f, 1}}, {0.2f, {1, 1, 1}}});
    auto buttonController = std::make_shared<AnimatorController>();
    buttonController->AddState("ButtonTap", tap);
    late.runtimeAnimatorController = buttonController;
    // Binds the new controller's tracks while the button still has its resting scale, which then
    // serves as the default.
    late.Rebind();
    late.Play("ButtonTap");
    // 0.1 s lands on the middle key, the smallest scale of the tap.
    engine->RunFrames(6);
    EXPECT_NEAR(button.transform().localScale().x, 0.9f, 1e-4);
}

}  // namespace
}  // namespace tessel::testing
