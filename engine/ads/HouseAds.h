#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "engine/ads/AdsSdk.h"
#include "engine/core/Color.h"
#include "engine/core/Ref.h"

namespace tessel {

class HouseAdsScreen;
class Sprite;

// An advertising service that serves the application's own ads: an interstitial card with a text
// over the application's artwork, closable at once, and a rewarded "video" that counts down with a
// close control. The cards are drawn on a canvas of their own over every scene. Like a network
// service it prepares and reports on a thread of its own: listeners are called on that thread.
class HouseAds : public AdsSdk, public std::enable_shared_from_this<HouseAds> {
public:
    // What the cards show. The texts are asked for on the main thread each time a card opens.
    struct Content {
        std::function<std::string()> interstitialTitle = [] { return std::string(); };
        std::function<std::string()> interstitialText = [] { return std::string(); };
        std::function<std::string()> rewardedTitle = [] { return std::string(); };
        // The rewarded card's line while secondsLeft counts down, and with 0 once it has finished.
        std::function<std::string(int secondsLeft)> rewardedCountdown = [](int s) {
            return std::to_string(s);
        };
        std::string closeCaption = "\xC3\x97";  // U+00D7 multiplication sign
        // Drawn beside the text, asked for when a card opens; the card stays plain without it.
        std::function<std::shared_ptr<Sprite>()> artwork = [] { return std::shared_ptr<Sprite>(); };
        // Pictures drawn sliced, asked for when a card opens: the card's frame, reaching frameOutset
        // units beyond the card on every side, in place of the accent edge and the panel colour; and
        // the close control's face, in place of the accent. pictureScale of their pixels make a unit.
        std::function<std::shared_ptr<Sprite>()> frame = [] { return std::shared_ptr<Sprite>(); };
        float frameOutset = 0.0f;
        std::function<std::shared_ptr<Sprite>()> closeFace = [] { return std::shared_ptr<Sprite>(); };
        float pictureScale = 1.0f;
        Color backdrop = Color::FromBytes(0, 0, 0, 235);
        Color panel = Color::FromBytes(24, 40, 32);
        Color accent = Color::FromBytes(232, 190, 72);
        Color ink = Color::white();
        int fontSize = 48;
        float rewardedSeconds = 5.0f;  // real time, not game time
        double rewardAmount = 1.0;
        std::string rewardName = "reward";
        int sortingOrder = 1000;  // of the cards' canvas among overlay canvases
    };

    explicit HouseAds(Content content);
    // Stops the reporting thread; reports not yet delivered are dropped.
    ~HouseAds() override;
    HouseAds(const HouseAds&) = delete;
    HouseAds& operator=(const HouseAds&) = delete;

    void SetInterstitialListener(InterstitialListener* listener) override;
    void SetRewardedVideoListener(RewardedVideoListener* listener) override;
    // The house has no mediated networks; the name is only remembered.
    void DisableNetwork(const std::string& network) override;
    void SetTesting(bool testing) override;
    // Without a key nothing loads: each kind reports a failed load. The cards' canvas is made here.
    void Initialize(const std::string& appKey, AdType types) override;
    bool IsLoaded(AdType type) override;
    // Opens the kind's card on a later frame; a kind not loaded, or a card already open, fails.
    void Show(AdType type) override;

    // The cards' screen, empty before Initialize. Main thread.
    Ref<HouseAdsScreen> screen() const { return screen_; }

    // Called by the screen on the main thread.
    void CardShown(AdType type);
    void RewardEarned();
    void CardClosed(AdType type, bool finished);

    const Content& content() const { return content_; }

private:
    // Runs the job on the reporting thread, after the jobs queued before it.
    void Report(std::function<void()> job);
    void WithInterstitialListener(const std::function<void(InterstitialListener&)>& call);
    void WithRewardedVideoListener(const std::function<void(RewardedVideoListener&)>& call);
    void Loaded(AdType type, bool isPrecache);
    void Run();

    Content content_;
    Ref<HouseAdsScreen> screen_;

    std::mutex stateMutex_;
    bool interstitialLoaded_ = false;
    bool rewardedVideoLoaded_ = false;
    bool showing_ = false;

    // Held while a listener runs, so that replacing a listener waits for a call in progress.
    std::mutex listenerMutex_;
    InterstitialListener* interstitialListener_ = nullptr;
    RewardedVideoListener* rewardedVideoListener_ = nullptr;

    std::mutex jobsMutex_;
    std::condition_variable jobsReady_;
    std::deque<std::function<void()>> jobs_;
    bool stopping_ = false;
    std::thread worker_;
};

}  // namespace tessel
