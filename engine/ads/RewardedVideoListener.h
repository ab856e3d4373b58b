#pragma once

#include <string>

namespace tessel {

// Receives an advertising service's rewarded-video reports, possibly on a thread of the service's own.
class RewardedVideoListener {
public:
    virtual ~RewardedVideoListener() = default;

    // isPrecache: the video was loaded ahead of need, after an earlier one was shown.
    virtual void onRewardedVideoLoaded(bool isPrecache) = 0;
    virtual void onRewardedVideoFailedToLoad() = 0;
    virtual void onRewardedVideoShowFailed() = 0;
    virtual void onRewardedVideoShown() = 0;
    // The video was watched to the end; the reward is `amount` of `name`.
    virtual void onRewardedVideoFinished(double amount, const std::string& name) = 0;
    // finished: whether the video had been watched to the end before it was closed.
    virtual void onRewardedVideoClosed(bool finished) = 0;
    virtual void onRewardedVideoExpired() = 0;
    virtual void onRewardedVideoClicked() = 0;
};

}  // namespace tessel
