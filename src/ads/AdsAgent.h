#pragma once

#include <memory>
#include <string>

#include "ads/AdsEvent.h"
#include "ads/RewardVideoStatus.h"
#include "engine/ads/AdsSdk.h"
#include "engine/core/GuardedQueue.h"
#include "frame/VareBehavior.h"

// The advertising agent on the globals object, reached as G::O->AdsAgent. It sets the advertising
// service up on its first frame, shows interstitials and rewarded videos on request, and turns the
// service's rewarded-video reports, which may come on any thread, into OnAdsEvent on the main
// thread through the guarded queue it drains every frame.
class AdsAgent : public VareBehavior,
                 public tessel::InterstitialListener,
                 public tessel::RewardedVideoListener {
public:
    std::string androidAppKey;
    std::string iOSAppKey;  // not used
    bool testingMode = false;
    AdsEvent OnAdsEvent;
    tessel::GuardedQueue<RewardVideoStatus> rewardVideoStatus;
    // The advertising service; without one the agent logs a warning and shows nothing.
    std::shared_ptr<tessel::AdsSdk> sdk;

    void ShowInterstitial();
    // Logs whether a rewarded video is loaded ("True"/"False") and asks the service to show one.
    void ShowRewardedVideo();
    // Logs the status and raises OnAdsEvent: RewardVideoFinished for Finished, RewardVideoClosed for
    // FailedToLoad, ShowFailed, Closed and Expired.
    void OnRewardVideo(RewardVideoStatus status);

    // Interstitial reports: one log line each. Any thread.
    void onInterstitialLoaded(bool isPrecache) override;
    void onInterstitialFailedToLoad() override;
    void onInterstitialShowFailed() override;
    void onInterstitialShown() override;
    void onInterstitialClosed() override;
    void onInterstitialClicked() override;
    void onInterstitialExpired() override;
    // Rewarded-video reports: queued for the next frame. Any thread.
    void onRewardedVideoLoaded(bool isPrecache) override;
    void onRewardedVideoFailedToLoad() override;
    void onRewardedVideoShowFailed() override;
    void onRewardedVideoShown() override;
    void onRewardedVideoFinished(double amount, const std::string& name) override;
    void onRewardedVideoClosed(bool finished) override;
    void onRewardedVideoExpired() override;
    void onRewardedVideoClicked() override;

    // Registers with the service, disables "mobvista", sets testing mode, initialises with the key.
    void Start() override;
    // Takes the values queued before this frame's drain, in order, to OnRewardVideo.
    void Update() override;
    // Unregisters from the service, which waits for a report in progress.
    void OnDestroy() override;
};
