/*
 * Checks that the speed switch in the settings window agrees with the stored game speed, both when
 * the window opens and after each tap. The animator state, the grey tint of the images and the
 * caption colour must all match the stored value. The speed is read when the window opens, so a
 * test that needs another one writes it first.
 */
#include <gtest/gtest.h>

#include "engine/anim/Animator.h"
#include "engine/platform/SettingsFile.h"
#include "engine/ui/ColorModifier.h"
#include "game/GameSpeed.h"
#include "screens/GameSpeedSwitch.h"
#include "screens/InfoWindowsFixture.h"
#include "screens/SettingsWindow.h"

namespace screens_test {
namespace {

class GameSpeedSwitchTest : public InfoWindowsFixture {
protected:
    GameSpeedSwitch& Open() {
        SettingsWindow& window = factory->ShowSettingsPopup();
        RunSeconds(0.5);
        return *window.GetComponentInChildren<GameSpeedSwitch>();
    }
    // True only if every image is greyed, and also for an empty list, which is why the first test
    // asserts that there are images.
    static bool Greyed(const GameSpeedSwitch& control) {
        bool all = true;
        for (const auto& image : control.switcherImages) {
            all = all && image->GetComponent<tessel::ColorModifier>()->enabled();
        }
        return all;
    }
};

// The switch shows the stored speed, and each tap flips it, stores it and shows it, as the sound
// switch does; the sound switch beside it is left alone.
TEST_F(GameSpeedSwitchTest, TheSwitchShowsAndFlipsTheStoredSpeed) {
    Start();
    Metrics().SetVariable("sound", 1);
    GameSpeedSwitch& control = Open();
    ASSERT_FALSE(control.switcherImages.empty());
    EXPECT_EQ(control.switcherAnimator->GetCurrentStateName(), "SpeedSwitcherOff");
    EXPECT_TRUE(Greyed(control));
    EXPECT_EQ(control.caption->color, control.captionOff);

    // The order matters, as each tap starts from the state the one before left: Normal to Fast,
    // then back.
    const struct {
        const char* state;
        GameSpeed stored;
    } taps[] = {{"SpeedSwitcherTurnOn", GameSpeed::Fast}, {"SpeedSwitcherTurnOff", GameSpeed::Normal}};
    for (const auto& tap : taps) {
        TapOn("SpeedSwitcher");
        RunSeconds(0.5);
        // After a tap the animator rests in a turning state, whereas a window opened on a stored
        // speed shows the plain On or Off state.
        EXPECT_EQ(control.switcherAnimator->GetCurrentStateName(), tap.state);
        EXPECT_EQ(GameSpeeds::Read(), tap.stored);
        const bool fast = tap.stored == GameSpeed::Fast;
        EXPECT_EQ(Greyed(control), !fast);
        EXPECT_EQ(control.caption->color, fast ? control.captionOn : control.captionOff);
        EXPECT_EQ(static_cast<int>(Metrics().GetVariable("sound").number), 1) << "the sound switched too";
    }
}

TEST_F(GameSpeedSwitchTest, AWindowOpenedOnAFastGameShowsTheOnState) {
    Start();
    ASSERT_TRUE(GameSpeeds::Write(GameSpeed::Fast));
    GameSpeedSwitch& control = Open();
    EXPECT_EQ(control.switcherAnimator->GetCurrentStateName(), "SpeedSwitcherOn");
    EXPECT_FALSE(Greyed(control));
    EXPECT_EQ(control.caption->color, control.captionOn);
}

}  // namespace
}  // namespace screens_test
