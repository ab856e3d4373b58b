#pragma once

#include <cstdint>
#include <string>

// A rewarded-video report of the advertising service, as queued for the frame loop.
enum class RewardVideoStatus : int32_t {
    NoStatus = 0,
    Loaded = 1,
    FailedToLoad = 2,
    ShowFailed = 3,
    Shown = 4,
    Clicked = 5,
    Closed = 6,
    Finished = 7,
    Expired = 8,
};

// The value's name, as "Finished"; its number for a value outside the list.
std::string RewardVideoStatusName(RewardVideoStatus status);
