#pragma once

#include <cstdint>

// What the ads agent's OnAdsEvent reports.
enum class AdsStatus : int32_t {
    InterstitialShowed = 0,  // not raised by the agent
    RewardVideoFinished = 1,
    RewardVideoClosed = 2,  // closed, failed to load or show, or expired
};
