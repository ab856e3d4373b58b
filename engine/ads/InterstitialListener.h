#pragma once

namespace tessel {

// Receives an advertising service's interstitial reports, possibly on a thread of the service's own.
class InterstitialListener {
public:
    virtual ~InterstitialListener() = default;

    // isPrecache: the ad was loaded ahead of need, after an earlier one was shown.
    virtual void onInterstitialLoaded(bool isPrecache) = 0;
    virtual void onInterstitialFailedToLoad() = 0;
    virtual void onInterstitialShowFailed() = 0;
    virtual void onInterstitialShown() = 0;
    virtual void onInterstitialClosed() = 0;
    virtual void onInterstitialClicked() = 0;
    virtual void onInterstitialExpired() = 0;
};

}  // namespace tessel
