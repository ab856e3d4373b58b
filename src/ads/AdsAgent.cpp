/*
 * Passes show requests to the advertising service and brings its rewarded-video reports back to
 * the game. Those reports only enqueue a status; Update later takes it out and OnRewardVideo turns
 * it into an event, so listeners run in the frame loop and not on the service's thread.
 * Interstitial reports go no further than the log. Start attaches the agent as listener and
 * OnDestroy detaches it.
 */
#include "ads/AdsAgent.h"

#include "engine/core/Debug.h"

using tessel::AdType;
using tessel::Debug;

void AdsAgent::Start() {
    if (!sdk) {
        Debug::LogWarning("AdsAgent: no advertising service; no ads will show");
        return;
    }
    // Both listeners are in place before Initialize, so a report raised during initialisation
    // already has somewhere to go.
    sdk->SetInterstitialListener(this);
    sdk->SetRewardedVideoListener(this);
    sdk->DisableNetwork("mobvista");
    sdk->SetTesting(testingMode);
    sdk->Initialize(androidAppKey, AdType::Interstitial | AdType::RewardedVideo);
}

// The service holds plain pointers to this agent, so they must be taken back before the agent is
// destroyed.
void AdsAgent::OnDestroy() {
    if (sdk) {
        sdk->SetInterstitialListener(nullptr);
        sdk->SetRewardedVideoListener(nullptr);
    }
}

void AdsAgent::Update() {
    // Values queued while this drain runs wait for the next frame.
    const std::size_t count = rewardVideoStatus.Count();
    for (std::size_t i = 0; i < count; ++i) {
        const auto status = rewardVideoStatus.TryDequeue();
        if (!status) {
            break;
        }
        if (*status != RewardVideoStatus::NoStatus) {
            OnRewardVideo(*status);
        }
    }
}

void AdsAgent::ShowInterstitial() {
    if (sdk) {
        sdk->Show(AdType::Interstitial);
    }
}

// The loaded state is only logged. Show is requested even when nothing is loaded.
void AdsAgent::ShowRewardedVideo() {
    const bool loaded = sdk && sdk->IsLoaded(AdType::RewardedVideo);
    print(std::string("Rewarded Video Called. Is loaded: ") + (loaded ? "True" : "False"));
    if (sdk) {
        sdk->Show(AdType::RewardedVideo);
    }
}

void AdsAgent::OnRewardVideo(RewardVideoStatus status) {
    print("Rewarded Video status: " + RewardVideoStatusName(status));
    // One video can raise two events: Finished followed by Closed gives RewardVideoFinished and
    // then RewardVideoClosed. A listener must therefore not take the second as a cancelled reward.
    switch (status) {
        case RewardVideoStatus::FailedToLoad:
        case RewardVideoStatus::ShowFailed:
        case RewardVideoStatus::Closed:
        case RewardVideoStatus::Expired:
            OnAdsEvent.Invoke(AdsStatus::RewardVideoClosed);
            break;
        case RewardVideoStatus::Finished:
            OnAdsEvent.Invoke(AdsStatus::RewardVideoFinished);
            break;
        default:
            break;
    }
}

void AdsAgent::onInterstitialLoaded(bool) {
    Debug::Log("Interstitial loaded");
}
void AdsAgent::onInterstitialFailedToLoad() {
    Debug::Log("Interstitial failed");
}
void AdsAgent::onInterstitialShowFailed() {
    Debug::Log("Interstitial show failed");
}
void AdsAgent::onInterstitialShown() {
    Debug::Log("Interstitial opened");
}
void AdsAgent::onInterstitialClosed() {
    Debug::Log("Interstitial closed");
}
void AdsAgent::onInterstitialClicked() {
    Debug::Log("Interstitial clicked");
}
void AdsAgent::onInterstitialExpired() {
    Debug::Log("Interstitial expired");
}

void AdsAgent::onRewardedVideoLoaded(bool) {
    rewardVideoStatus.Enqueue(RewardVideoStatus::Loaded);
}
void AdsAgent::onRewardedVideoFailedToLoad() {
    rewardVideoStatus.Enqueue(RewardVideoStatus::FailedToLoad);
}
void AdsAgent::onRewardedVideoShowFailed() {
    rewardVideoStatus.Enqueue(RewardVideoStatus::ShowFailed);
}
void AdsAgent::onRewardedVideoShown() {
    rewardVideoStatus.Enqueue(RewardVideoStatus::Shown);
}
// The amount and name are dropped, so listeners learn only that the video finished.
void AdsAgent::onRewardedVideoFinished(double, const std::string&) {
    rewardVideoStatus.Enqueue(RewardVideoStatus::Finished);
}
void AdsAgent::onRewardedVideoClosed(bool) {
    rewardVideoStatus.Enqueue(RewardVideoStatus::Closed);
}
void AdsAgent::onRewardedVideoExpired() {
    rewardVideoStatus.Enqueue(RewardVideoStatus::Expired);
}
void AdsAgent::onRewardedVideoClicked() {
    rewardVideoStatus.Enqueue(RewardVideoStatus::Clicked);
}
