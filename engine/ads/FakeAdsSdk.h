#pragma once

#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "engine/ads/AdsSdk.h"

namespace tessel {

// An advertising service for tests: records what it is asked, shows nothing, and reports only what
// a test delivers through it, from whichever thread the test delivers on.
class FakeAdsSdk : public AdsSdk {
public:
    void SetInterstitialListener(InterstitialListener* listener) override;
    void SetRewardedVideoListener(RewardedVideoListener* listener) override;
    void DisableNetwork(const std::string& network) override;
    void SetTesting(bool testing) override;
    void Initialize(const std::string& appKey, AdType types) override;
    bool IsLoaded(AdType type) override;
    void Show(AdType type) override;

    // What IsLoaded answers for the kinds of the set.
    void SetLoaded(AdType types, bool loaded);
    // Calls the registered listener, when there is one, under the listener lock. Any thread.
    void DeliverInterstitial(const std::function<void(InterstitialListener&)>& report);
    void DeliverRewardedVideo(const std::function<void(RewardedVideoListener&)>& report);

    // Every call in order, as "Name argument" lines: "SetInterstitialListener set",
    // "DisableNetwork mobvista", "SetTesting true", "Initialize KEY 3", "IsLoaded 2", "Show 1".
    std::vector<std::string> calls() const;
    bool hasInterstitialListener() const;
    bool hasRewardedVideoListener() const;

private:
    void Record(std::string call);

    mutable std::mutex mutex_;
    mutable std::mutex listenerMutex_;
    std::vector<std::string> calls_;
    InterstitialListener* interstitialListener_ = nullptr;
    RewardedVideoListener* rewardedVideoListener_ = nullptr;
    bool interstitialLoaded_ = false;
    bool rewardedVideoLoaded_ = false;
};

}  // namespace tessel
