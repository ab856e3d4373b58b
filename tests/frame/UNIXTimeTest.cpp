/*
 * Checks a time value that pairs a 32-bit count of seconds since 1970 with date parts worked out
 * in the device's time zone. The fixture switches the zone of the whole process, so the expected
 * dates hold on any machine, and puts the old one back after each test. A zone has to be chosen
 * before a value is constructed, since the parts are fixed at that point and do not follow later
 * changes to the count.
 */
#include "frame/UNIXTime.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <chrono>
#include <ctime>
#include <optional>
#include <string>

namespace {

using Vare::UNIXTime;

// Runs the test under a given time zone and restores the previous one afterwards.
class UNIXTimeTest : public ::testing::Test {
protected:
    // An empty optional records that TZ was not set at all, which differs from being set to some
    // value.
    void SetUp() override {
        if (const char* tz = std::getenv("TZ")) {
            previous = tz;
        }
    }
    void TearDown() override {
        if (previous) {
            setenv("TZ", previous->c_str(), 1);
        } else {
            unsetenv("TZ");
        }
        // The C library keeps the zone it read earlier, so it has to be told to read TZ again
        // after the variable changes.
        tzset();
    }
    static void UseZone(const char* tz) {
        setenv("TZ", tz, 1);
        tzset();
    }

    std::optional<std::string> previous;
};

TEST_F(UNIXTimeTest, DatePartsFollowTheDeviceTimeZone) {
    // POSIX zone strings give what is added to local time to reach UTC, so the sign looks
    // reversed: "EAST-3" is three hours ahead and "WEST+5" five behind, which puts second 0 at
    // 19:00 on 31 December 1969.
    const struct {
        const char* zone;
        int32_t seconds;
        UNIXTime::DateTime expected;
        int32_t offset;
    } cases[] = {
        {"UTC0", 0, {1970, 1, 1, 0, 0, 0}, 0},
        {"EAST-3", 0, {1970, 1, 1, 3, 0, 0}, 3 * 3600},
        {"WEST+5", 0, {1969, 12, 31, 19, 0, 0}, -5 * 3600},
        {"UTC0", 1700000000, {2023, 11, 14, 22, 13, 20}, 0},
        {"UTC0", -1, {1969, 12, 31, 23, 59, 59}, 0},
    };
    for (const auto& c : cases) {
        UseZone(c.zone);
        UNIXTime time(c.seconds);
        EXPECT_EQ(time.dateTime, c.expected) << c.zone << " " << c.seconds;
        EXPECT_EQ(time.dateTimeOffset.dateTime, c.expected);
        EXPECT_EQ(time.dateTimeOffset.offsetSeconds, c.offset);
        EXPECT_EQ(time.year(), c.expected.year);
        EXPECT_EQ(time.month(), c.expected.month);
        EXPECT_EQ(time.day(), c.expected.day);
        EXPECT_EQ(time.hour(), c.expected.hour);
        EXPECT_EQ(time.minute(), c.expected.minute);
        EXPECT_EQ(time.second(), c.expected.second);
        EXPECT_EQ(time.ToInt(), c.seconds);
    }
}

TEST_F(UNIXTimeTest, AddDaysMovesOnlyTheSeconds) {
    UseZone("EAST-3");
    UNIXTime time(0);
    // AddDays changes the object and also returns the new count, so the later call starts from
    // 86400: 86400 - 172800 = -86400.
    EXPECT_EQ(time.AddDays(1), 86400);
    EXPECT_EQ(time.ToInt(), 86400);
    EXPECT_EQ(time.year(), 1970);
    EXPECT_EQ(time.day(), 1) << "the date parts keep the moment of construction";
    EXPECT_EQ(time.AddDays(-2), -86400);
}

TEST_F(UNIXTimeTest, ConversionsUseThirtyTwoBitArithmetic) {
    EXPECT_EQ(UNIXTime::DaysToSeconds(2), 172800);
    EXPECT_EQ(UNIXTime::HoursToSeconds(3), 10800);
    EXPECT_EQ(UNIXTime::MinutesToSeconds(-4), -240);
    // 25000 days overflow 32 bits and wrap as two's complement.
    EXPECT_EQ(UNIXTime::DaysToSeconds(25000), static_cast<int32_t>(25000LL * 86400 - 4294967296LL));
}

TEST_F(UNIXTimeTest, NowIsTheCurrentUtcSecond) {
    // std::time may read a coarse clock that lags a second boundary by a few milliseconds.
    const auto seconds = [] {
        return static_cast<int32_t>(std::chrono::duration_cast<std::chrono::seconds>(
                                        std::chrono::system_clock::now().time_since_epoch())
                                        .count());
    };
    // Reading the clock on both sides of the call keeps the test valid even when a second boundary
    // falls in between.
    const int32_t before = seconds();
    const int32_t now = UNIXTime::Now();
    const int32_t after = seconds();
    EXPECT_GE(now, before);
    EXPECT_LE(now, after);
    // Up to one second more is accepted because the clock may have ticked since the earlier
    // reading.
    EXPECT_LE(UNIXTime::CurrentUnixTimeSeconds() - now, 1);
    const UNIXTime today = UNIXTime::Today();
    EXPECT_LE(today.ToInt() - now, 1) << "the current moment, not midnight";
}

TEST_F(UNIXTimeTest, ToStringShowsTheLocalDateAndTime) {
    UseZone("EAST-3");
    EXPECT_EQ(UNIXTime(0).ToString(), "1970-01-01 03:00:00");
}

}  // namespace
