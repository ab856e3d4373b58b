/*
 * Stands in for an ad service by keeping a text log of the AdsSdk calls made on it and handing a
 * test's reports to the registered listener. One mutex guards the log and the loaded flags, the
 * other the listener pointers, and no method holds both at once. Loading and showing are not
 * simulated: IsLoaded answers what SetLoaded stored last, and Show only leaves a line in the log.
 */
#include "engine/ads/FakeAdsSdk.h"

#include <cstdint>

namespace tessel {

namespace {

std::string Number(AdType type) {
    return std::to_string(static_cast<std::uint32_t>(type));
}

}  // namespace

void FakeAdsSdk::Record(std::string call) {
    std::lock_guard lock(mutex_);
    calls_.push_back(std::move(call));
}

void FakeAdsSdk::SetInterstitialListener(InterstitialListener* listener) {
    {
        std::lock_guard lock(listenerMutex_);
        interstitialListener_ = listener;
    }
    Record(std::string("SetInterstitialListener ") + (listener != nullptr ? "set" : "none"));
}

void FakeAdsSdk::SetRewardedVideoListener(RewardedVideoListener* listener) {
    {
        std::lock_guard lock(listenerMutex_);
        rewardedVideoListener_ = listener;
    }
    Record(std::string("SetRewardedVideoListener ") + (listener != nullptr ? "set" : "none"));
}

void FakeAdsSdk::DisableNetwork(const std::string& network) {
    Record("DisableNetwork " + network);
}

void FakeAdsSdk::SetTesting(bool testing) {
    Record(std::string("SetTesting ") + (testing ? "true" : "false"));
}

void FakeAdsSdk::Initialize(const std::string& appKey, AdType types) {
    Record("Initialize " + appKey + " " + Number(types));
}

bool FakeAdsSdk::IsLoaded(AdType type) {
    // Logged before the lock is taken, because Record locks the same non-recursive mutex.
    Record("IsLoaded " + Number(type));
    std::lock_guard lock(mutex_);
    // A combined set equals neither kind, so it answers false even when both are loaded.
    return type == AdType::Interstitial ? interstitialLoaded_
                                        : type == AdType::RewardedVideo && rewardedVideoLoaded_;
}

void FakeAdsSdk::Show(AdType type) {
    Record("Show " + Number(type));
}

void FakeAdsSdk::SetLoaded(AdType types, bool loaded) {
    std::lock_guard lock(mutex_);
    if (Includes(types, AdType::Interstitial)) {
        interstitialLoaded_ = loaded;
    }
    if (Includes(types, AdType::RewardedVideo)) {
        rewardedVideoLoaded_ = loaded;
    }
}

// The lock stays held while report runs, so the listener may call IsLoaded or Show, which use the
// other mutex, but must not register or query a listener from inside the report.
void FakeAdsSdk::DeliverInterstitial(const std::function<void(InterstitialListener&)>& report) {
    std::lock_guard lock(listenerMutex_);
    if (interstitialListener_ != nullptr) {
        report(*interstitialListener_);
    }
}

void FakeAdsSdk::DeliverRewardedVideo(const std::function<void(RewardedVideoListener&)>& report) {
    std::lock_guard lock(listenerMutex_);
    if (rewardedVideoListener_ != nullptr) {
        report(*rewardedVideoListener_);
    }
}

std::vector<std::string> FakeAdsSdk::calls() const {
    std::lock_guard lock(mutex_);
    return calls_;
}

bool FakeAdsSdk::hasInterstitialListener() const {
    std::lock_guard lock(listenerMutex_);
    return interstitialListener_ != nullptr;
}

bool FakeAdsSdk::hasRewardedVideoListener() const {
    std::lock_guard lock(listenerMutex_);
    return rewardedVideoListener_ != nullptr;
}

}  // namespace tessel
