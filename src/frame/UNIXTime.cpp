/*
 * Turns 32-bit Unix seconds into the device's local calendar parts and does wrapping second
 * arithmetic. Only the constructor fills those parts, so after AddDays, ToString still prints the
 * old date while ToInt gives the new moment.
 */
#include "frame/UNIXTime.h"

#include "engine/core/Time.h"

#include <chrono>
#include <cstdio>
#include <ctime>

namespace Vare {

namespace {

// Keeps the low 32 bits: 2147483648 becomes -2147483648.
int32_t Wrap(int64_t value) {
    return static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(value)));
}

}  // namespace

UNIXTime::UNIXTime(int32_t seconds) : unixSeconds(seconds) {
    const std::time_t moment = static_cast<std::time_t>(seconds);
    std::tm local{};
    // On failure the parts keep their defaults, 1970-01-01 00:00:00 at offset 0, though
    // unixSeconds already holds the argument.
    if (localtime_r(&moment, &local) == nullptr) {
        return;
    }
    // tm counts years from 1900 and months from 0, so 124 and 0 become 2024 and 1.
    dateTime = {local.tm_year + 1900, local.tm_mon + 1, local.tm_mday,
                local.tm_hour,        local.tm_min,     local.tm_sec};
    dateTimeOffset = {dateTime, static_cast<int32_t>(local.tm_gmtoff)};
}

int32_t UNIXTime::Now() {
    const auto now = std::chrono::system_clock::now().time_since_epoch();
    return Wrap(std::chrono::duration_cast<std::chrono::seconds>(now).count());
}

int32_t UNIXTime::GameNow() {
    if (!tessel::Time::onFixedClock()) {
        return Now();
    }
    return Wrap(
        static_cast<int64_t>(tessel::Time::unixSecondsAtStart() + tessel::Time::unscaledTimeAsDouble()));
}

int32_t UNIXTime::DaysToSeconds(int32_t days) {
    // 24855 days still fit; 24856 make 2147558400, which wraps to -2147408896.
    return Wrap(int64_t{days} * 86400);
}

int32_t UNIXTime::HoursToSeconds(int32_t hours) {
    return Wrap(int64_t{hours} * 3600);
}

int32_t UNIXTime::MinutesToSeconds(int32_t minutes) {
    return Wrap(int64_t{minutes} * 60);
}

std::string UNIXTime::ToString() const {
    char text[48];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d:%02d", dateTime.year, dateTime.month,
                  dateTime.day, dateTime.hour, dateTime.minute, dateTime.second);
    return text;
}

int32_t UNIXTime::AddDays(int32_t days) {
    // Adding in 64 bits avoids signed overflow, which would be undefined.
    unixSeconds = Wrap(int64_t{unixSeconds} + int64_t{DaysToSeconds(days)});
    return unixSeconds;
}

}  // namespace Vare
