/*
 * Checks that the clock's label follows the game time as minutes and seconds, and that an idle
 * engine knows when the text will next change.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "engine/core/Object.h"
#include "game/GameTimer.h"
#include "support/EngineFixture.h"

namespace {

class GameTimerTest : public testing_support::EngineFixture {
protected:
    tessel::Object& object = tessel::Object::CreateUI("Clock");
    tessel::Text& label = object.AddComponent<tessel::Text>();
    GameTimer& clock = object.AddComponent<GameTimer>();
};

TEST_F(GameTimerTest, MinutesAndSecondsWithLeadingZeros) {
    // Minutes are not carried into hours: 3727 = 62 * 60 + 7 gives "62:07", and from 6000 on they
    // take a third digit.
    const std::vector<std::pair<int32_t, std::string>> cases{
        {0, "00:00"},   {7, "00:07"},   {59, "00:59"},   {60, "01:00"},   {187, "03:07"},
        {599, "09:59"}, {600, "10:00"}, {3727, "62:07"}, {5999, "99:59"}, {6000, "100:00"},
    };
    for (const auto& [seconds, text] : cases) {
        clock.prevValue = seconds;
        EXPECT_EQ(clock.FormatTime(), text) << seconds;
    }
}

TEST_F(GameTimerTest, TheLabelFollowsTheGameTimeFromTheStart) {
    clock.timer = label;
    Frames(1);
    EXPECT_EQ(label.text, "00:00");
    engine->RunSeconds(61.5);
    EXPECT_EQ(label.text, "01:01");
    EXPECT_EQ(clock.prevValue, 61);
}

TEST_F(GameTimerTest, ASleepingWindowWakesForTheNextSecond) {
    clock.timer = label;
    engine->RunSeconds(1.25);
    const std::optional<double> still = engine->SecondsStill();
    ASSERT_TRUE(still.has_value());
    // At 1.25 s the text next changes at 2 s, which leaves 0.75 s without anything to draw.
    EXPECT_NEAR(*still, 0.75, 1e-3);
}

}  // namespace
