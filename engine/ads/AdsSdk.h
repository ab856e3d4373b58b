#pragma once

#include <string>

#include "engine/ads/AdType.h"
#include "engine/ads/InterstitialListener.h"
#include "engine/ads/RewardedVideoListener.h"

namespace tessel {

// An advertising service for full-screen interstitials and rewarded videos. Its operations are
// called on the main thread; it reports to its listeners on any thread, a thread of its own
// included. Once a Set...Listener call has returned, the listener it replaced is neither being
// called nor called again, so a listener may unregister itself and then be destroyed.
class AdsSdk {
public:
    virtual ~AdsSdk() = default;

    // Null unregisters.
    virtual void SetInterstitialListener(InterstitialListener* listener) = 0;
    virtual void SetRewardedVideoListener(RewardedVideoListener* listener) = 0;
    // Stops serving ads of one mediated network, by its name.
    virtual void DisableNetwork(const std::string& network) = 0;
    // Test ads instead of real ones.
    virtual void SetTesting(bool testing) = 0;
    // Starts loading the given kinds of ads for the application's key.
    virtual void Initialize(const std::string& appKey, AdType types) = 0;
    // Whether an ad of the kind is loaded and ready to show.
    virtual bool IsLoaded(AdType type) = 0;
    // Shows an ad of the kind; the outcome, a failure included, comes to the listener.
    virtual void Show(AdType type) = 0;
};

}  // namespace tessel
