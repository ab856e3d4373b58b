/*
 * Drives ButtonAdvanced with injected pointer samples and checks when its action runs, when it
 * accepts presses and which components it adds. Listeners record the game time of each action, so
 * one vector shows both how many ran and when. Components are configured before the first frame,
 * because that frame is when the button sets up its animator and, in a scroll view, its engine
 * button. A tap costs two frames, one for the press and one for the release, and the clock runs at
 * 60 frames a second.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/anim/Animator.h"
#include "engine/core/Time.h"
#include "engine/ui/Button.h"
#include "scenes/ButtonAnimations.h"
#include "support/UiFixture.h"
#include "ui/ButtonAdvanced.h"
#include "ui/DraggHandler.h"

using namespace tessel;

namespace {

class ButtonAdvancedTest : public testing_support::UiFixture {
protected:
    ButtonAdvancedTest() : UiFixture(testing_support::UiStart::OverlayAndEventSystem) {
        RegisterButtonAnimations();
        Image& image = ImageAt("Play", centre, {200, 100});
        button = &image.gameObject().AddComponent<ButtonAdvanced>();
        // Stores the time instead of counting, so that tests can measure the delay from a press or
        // release.
        button->onClickAction.AddListener([this] { actions.push_back(Time::time()); });
    }

    // Runs frames until `seconds` of game time have passed since `from`.
    void RunUntil(float from, float seconds) {
        // The small tolerance absorbs float rounding. 0.1 s is six frames, and a sum that lands a
        // hair below it must not cost a seventh.
        while (Time::time() < from + seconds - 1e-4f) {
            Frames(1);
        }
    }

    const Vector2 centre{960, 540};
    ButtonAdvanced* button = nullptr;
    std::vector<float> actions;
};

// The animator is missing until the first frame has run, so the other tests run a frame before
// they tap.
TEST_F(ButtonAdvancedTest, FirstFrameAddsAnAnimatorWithTheButtonController) {
    EXPECT_FALSE(button->AnimatorComponent);
    Frames(1);
    ASSERT_TRUE(button->AnimatorComponent);
    EXPECT_EQ(button->AnimatorComponent.get(), button->GetComponent<Animator>());
    EXPECT_TRUE(button->AnimatorComponent->HasState("ButtonTap"));
    EXPECT_FALSE(button->ButtonComponent) << "an engine button only in scroll views";
}

// Follows one button through a tap that counts, a tap within the cool-down and a tap after it. The
// delay is 0.2 s from the release.
TEST_F(ButtonAdvancedTest, TapActsAfterTheDelayAndIgnoresPressesDuringTheCoolDown) {
    Frames(1);
    Tap(centre);
    const float firstRelease = Time::time();
    EXPECT_EQ(button->AnimatorComponent->GetCurrentStateName(), "ButtonTap");
    EXPECT_TRUE(button->AnimatorComponent->IsPlaying());
    EXPECT_FALSE(button->isEnabled);

    RunUntil(firstRelease, 0.1f);
    Tap(centre);  // released about 0.12 s after the first: ignored
    RunUntil(firstRelease, 0.2f);
    ASSERT_EQ(actions.size(), 1u);
    // An action runs on a frame, so it may miss its due time by up to one frame, 1/60 s.
    EXPECT_NEAR(actions[0] - firstRelease, 0.2f, 1.0f / 60 + 1e-4f);

    RunUntil(firstRelease, 0.3f);
    // One extra frame, so the check does not depend on which side of 0.3 s the re-enabling falls.
    Frames(1);
    EXPECT_TRUE(button->isEnabled) << "re-enabled 0.3 s after the press";
    RunUntil(firstRelease, 0.33f);
    Tap(centre);  // about 0.35 s after the first: counts
    const float thirdRelease = Time::time();
    RunUntil(thirdRelease, 0.25f);
    ASSERT_EQ(actions.size(), 2u);
    EXPECT_NEAR(actions[1] - thirdRelease, 0.2f, 1.0f / 60 + 1e-4f);
}

TEST_F(ButtonAdvancedTest, OnDownActsFromThePressAndTheReleaseDoesNothing) {
    button->actionType = actionTimeTypes::OnDown;
    // Keeps the button enabled after the press. Otherwise the cool-down alone could explain why
    // the release adds no action.
    button->instantRepeat = true;
    Frames(1);
    Press(centre);
    const float pressed = Time::time();
    EXPECT_EQ(button->AnimatorComponent->GetCurrentStateName(), "ButtonTap");
    Release(centre);
    // 0.5 s is well beyond the 0.2 s delay, so a second action started by the release would have
    // shown up.
    RunUntil(pressed, 0.5f);
    ASSERT_EQ(actions.size(), 1u);
    EXPECT_NEAR(actions[0] - pressed, 0.2f, 1.0f / 60 + 1e-4f);
}

TEST_F(ButtonAdvancedTest, InstantRepeatLetsEveryPressScheduleItsOwnAction) {
    button->instantRepeat = true;
    // Longer than the two taps together, which take four frames or about 0.07 s, so both actions
    // are pending at once. The 40 frames below last about 0.67 s and cover both.
    button->ActionDelay = 0.5f;
    Frames(1);
    Tap(centre);
    Tap(centre);
    EXPECT_TRUE(button->isEnabled);
    Frames(40);
    EXPECT_EQ(actions.size(), 2u);
}

TEST_F(ButtonAdvancedTest, ActionRunsEvenWhenTheButtonIsDisabledMeanwhile) {
    Frames(1);
    Tap(centre);
    button->isEnabled = false;
    // 20 frames are about 0.33 s, past the 0.2 s delay.
    Frames(20);
    EXPECT_EQ(actions.size(), 1u);
}

TEST_F(ButtonAdvancedTest, ScrollViewButtonActsOnlyOnTheEngineButtonsClick) {
    // The list's scrolling area takes drags; the button sits inside it.
    Image& list = ImageAt("List", {960, 300}, {400, 400});
    list.gameObject().AddComponent<DraggHandler>();
    Object& row = Object::CreateUI("Row", &list.transform());
    Rect(row).Place({0.5f, 0.5f}, {300, 100}, {0, 0});
    row.AddComponent<Image>();
    auto& inList = row.AddComponent<ButtonAdvanced>();
    // Must be set before the first frame, which adds the engine button only for scroll views.
    inList.isScrollView = true;
    inList.onClickAction.AddListener([this] { actions.push_back(Time::time()); });
    const Vector2 at{960, 300};
    Frames(1);
    ASSERT_TRUE(inList.ButtonComponent);
    EXPECT_EQ(inList.ButtonComponent->transition, ButtonTransition::None);

    Press(at);
    // The row is 100 high, so a move of 40 from its centre stays within it. The missing click then
    // comes from the drag and not from a release outside the row.
    Pointer(at + Vector2{0, 40}, PointerButtonState::Pressed);
    Release(at + Vector2{0, 40});
    // Half a second, enough for a wrongly scheduled action to run before the check.
    Frames(30);
    EXPECT_TRUE(actions.empty()) << "a scroll is no click, and raw presses and releases are ignored";
    EXPECT_TRUE(inList.isEnabled);

    Tap(at);
    EXPECT_EQ(inList.AnimatorComponent->GetCurrentStateName(), "ButtonTap");
    Frames(30);
    EXPECT_EQ(actions.size(), 1u);
}

// ButtonComponent stays empty when the object brings its own engine button. That button is neither
// doubled nor altered: its transition remains ColorTint, where an added one gets None.
TEST_F(ButtonAdvancedTest, ScrollViewKeepsAnEngineButtonAlreadyThere) {
    Object& o = ImageAt("Row", {300, 300}, {100, 100}).gameObject();
    Button& own = o.AddComponent<Button>();
    auto& b = o.AddComponent<ButtonAdvanced>();
    b.isScrollView = true;
    Frames(1);
    EXPECT_FALSE(b.ButtonComponent);
    EXPECT_EQ(o.GetComponents<Button>().size(), 1u);
    EXPECT_EQ(own.transition, ButtonTransition::ColorTint);
}

// The animator is added before the first frame, so the set-up finds it and adds no second one.
TEST_F(ButtonAdvancedTest, AnAnimatorAlreadyOnTheObjectIsUsed) {
    Object& o = ImageAt("Own", {300, 300}, {100, 100}).gameObject();
    Animator& own = o.AddComponent<Animator>();
    auto& b = o.AddComponent<ButtonAdvanced>();
    Frames(1);
    EXPECT_EQ(b.AnimatorComponent.get(), &own);
    EXPECT_EQ(o.GetComponents<Animator>().size(), 1u);
}

}  // namespace
