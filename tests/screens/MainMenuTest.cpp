#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/anim/Animator.h"
#include "screens/AppFixture.h"
#include "screens/MainMenuController.h"

namespace {

class MainMenuTest : public screens_test::AppFixture {};

TEST_F(MainMenuTest, TheSeatSwitchShowsAndTogglesTheStoredChoice) {
    StartToMenu();
    auto* menu = tessel::Object::FindObjectOfType<MainMenuController>();
    ASSERT_NE(menu, nullptr);
    tessel::Animator& switcher = *menu->switcherAnimator;
    EXPECT_EQ(Variable("players_number"), 3);
    EXPECT_EQ(switcher.GetCurrentStateName(), "SwitcherOff");
    EXPECT_FALSE(switcher.IsPlaying());

    // Each tap waits out the button's cool-down, as a player would.
    const std::pair<const char*, int> taps[] = {
        {"SwitcherTurnOn", 4}, {"SwitcherTurnOff", 3}, {"SwitcherTurnOn", 4}};
    for (auto [state, seats] : taps) {
        TapOn("Switcher");
        RunSeconds(0.4);
        EXPECT_EQ(switcher.GetCurrentStateName(), state);
        EXPECT_EQ(Variable("players_number"), seats);
    }
    // The knob rests on the side of the choice.
    auto& knob = static_cast<tessel::RectTransform&>(Find("Knob")->transform());
    EXPECT_GT(knob.anchoredPosition.x, 0);
}

TEST_F(MainMenuTest, TheStrengthSwitchShowsAndCyclesTheStoredLevel) {
    StartToMenu();
    auto* menu = tessel::Object::FindObjectOfType<MainMenuController>();
    ASSERT_NE(menu, nullptr);
    tessel::Animator& levels = *menu->levelAnimator;
    EXPECT_EQ(Metrics().GetVariable("bot_level").text, "normal");
    EXPECT_EQ(levels.GetCurrentStateName(), "LevelNormal");
    EXPECT_FALSE(levels.IsPlaying());

    auto& knob = static_cast<tessel::RectTransform&>(Find("LevelKnob")->transform());
    const struct {
        const char* state;
        const char* stored;
        int side;  // where the knob rests: -1 left, 0 middle, 1 right
    } taps[] = {
        {"LevelTurnHard", "hard", 1}, {"LevelTurnEasy", "easy", -1}, {"LevelTurnNormal", "normal", 0}};
    for (const auto& tap : taps) {
        TapOn("LevelSwitcher");
        RunSeconds(0.4);
        EXPECT_EQ(levels.GetCurrentStateName(), tap.state);
        EXPECT_EQ(Metrics().GetVariable("bot_level").text, tap.stored);
        EXPECT_EQ((knob.anchoredPosition.x > 1.0f) - (knob.anchoredPosition.x < -1.0f), tap.side)
            << tap.stored;
    }
    // The seat switch is not touched by it.
    EXPECT_EQ(Variable("players_number"), 3);

    // A setting per seat, as the autoplay leaves it, shows the first bot's strength.
    Metrics().SetVariable("bot_level", std::string("normal,easy,hard"));
    menu->setLevelState(false);
    EXPECT_EQ(levels.GetCurrentStateName(), "LevelEasy");
}

TEST_F(MainMenuTest, AStoredSeatCountOtherThanThreeShowsFourAndTheFirstToggleMakesItThree) {
    StartToMenu();
    Metrics().SetVariable("players_number", 7);
    auto* menu = tessel::Object::FindObjectOfType<MainMenuController>();
    menu->setSwitchState(false);
    EXPECT_EQ(menu->switcherAnimator->GetCurrentStateName(), "SwitcherOn");
    menu->TogglePlayerNumber();
    EXPECT_EQ(menu->switcherAnimator->GetCurrentStateName(), "SwitcherTurnOff");
    EXPECT_EQ(Variable("players_number"), 3);
}

}  // namespace
