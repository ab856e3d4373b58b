#pragma once

#include <cstdint>
#include <string>

namespace Vare {

// One moment as Unix seconds and as the device's local date and time. A value type.
class UNIXTime {
public:
    // A clock date and time, without a zone.
    struct DateTime {
        int32_t year = 1970;
        int32_t month = 1;
        int32_t day = 1;
        int32_t hour = 0;
        int32_t minute = 0;
        int32_t second = 0;
        bool operator==(const DateTime&) const = default;
    };
    // A local date and time with its offset from UTC.
    struct DateTimeOffset {
        DateTime dateTime;
        int32_t offsetSeconds = 0;
        bool operator==(const DateTimeOffset&) const = default;
    };

    int32_t unixSeconds = 0;
    DateTime dateTime;
    DateTimeOffset dateTimeOffset;

    UNIXTime() : UNIXTime(0) {}
    // The moment, converted to the device's time zone once, here.
    explicit UNIXTime(int32_t unixSeconds);

    // The current UTC time in Unix seconds, cut to 32 bits.
    static int32_t Now();
    static int32_t CurrentUnixTimeSeconds() { return Now(); }
    // The current time as the game's clock has it: Now() in a window; on the fixed-step clock of a
    // headless run, the run's start plus the game time since, so that what the table times (a
    // round's length, its date) follows the game played rather than the machine running it.
    static int32_t GameNow();
    // The current moment (not midnight).
    static UNIXTime Today() { return UNIXTime(Now()); }

    // In 32-bit arithmetic: results beyond its range wrap around.
    static int32_t DaysToSeconds(int32_t days);
    static int32_t HoursToSeconds(int32_t hours);
    static int32_t MinutesToSeconds(int32_t minutes);

    int32_t second() const { return dateTime.second; }
    int32_t minute() const { return dateTime.minute; }
    int32_t hour() const { return dateTime.hour; }
    int32_t day() const { return dateTime.day; }
    int32_t month() const { return dateTime.month; }
    int32_t year() const { return dateTime.year; }

    int32_t ToInt() const { return unixSeconds; }
    // The local date and time as "YYYY-MM-DD hh:mm:ss".
    std::string ToString() const;
    // Moves unixSeconds on by whole days and returns it; the date parts keep the moment of construction.
    int32_t AddDays(int32_t days);
};

}  // namespace Vare
