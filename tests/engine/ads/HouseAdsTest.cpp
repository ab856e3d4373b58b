/*
 * Drives HouseAds through loading, showing and closing, and compares the ordered log of what its
 * listeners were told. Reports arrive on a thread other than the test's, so the Recorder gathers
 * them under a mutex while the test keeps stepping the engine until enough have come in. Report
 * counts are cumulative within a test: each wait names the total so far, not the number of new
 * entries. Cards are inspected through the screen's object tree, between a Show and the Close that
 * ends it.
 */
#include <gtest/gtest.h>

#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "engine/ads/HouseAds.h"
#include "engine/ads/HouseAdsScreen.h"
#include "engine/core/Object.h"
#include "engine/ui/Text.h"
#include "support/EngineFixture.h"
#include "support/StepUntil.h"

namespace tessel {
namespace {

// Records every report as a word, and whether any came on the main thread.
class Recorder : public InterstitialListener, public RewardedVideoListener {
public:
    // The flag separates the first load from the reload that follows a closed ad, so the log can
    // tell the two apart.
    void onInterstitialLoaded(bool isPrecache) override { Add(isPrecache ? "I loaded again" : "I loaded"); }
    void onInterstitialFailedToLoad() override { Add("I failed"); }
    void onInterstitialShowFailed() override { Add("I show failed"); }
    void onInterstitialShown() override { Add("I shown"); }
    void onInterstitialClosed() override { Add("I closed"); }
    void onInterstitialClicked() override { Add("I clicked"); }
    void onInterstitialExpired() override { Add("I expired"); }
    void onRewardedVideoLoaded(bool isPrecache) override { Add(isPrecache ? "R loaded again" : "R loaded"); }
    void onRewardedVideoFailedToLoad() override { Add("R failed"); }
    void onRewardedVideoShowFailed() override { Add("R show failed"); }
    void onRewardedVideoShown() override { Add("R shown"); }
    void onRewardedVideoFinished(double amount, const std::string& name) override {
        // The cast drops the decimals that std::to_string would print for a double: 3.0 is logged
        // as "3", not "3.000000".
        Add("R finished " + std::to_string(static_cast<int>(amount)) + " " + name);
    }
    void onRewardedVideoClosed(bool finished) override {
        Add(finished ? "R closed finished" : "R closed early");
    }
    void onRewardedVideoExpired() override { Add("R expired"); }
    void onRewardedVideoClicked() override { Add("R clicked"); }

    // Returns a copy made under the lock, so a test can compare it while further reports are still
    // being added.
    std::vector<std::string> reports() const {
        std::lock_guard lock(mutex_);
        return reports_;
    }
    bool anyOnMainThread() const {
        std::lock_guard lock(mutex_);
        return onMainThread_;
    }

private:
    // Runs on whichever thread delivers the report. The main-thread flag only ever goes from false
    // to true, so one report on the wrong thread is remembered to the end of the test.
    void Add(std::string report) {
        std::lock_guard lock(mutex_);
        reports_.push_back(std::move(report));
        onMainThread_ = onMainThread_ || std::this_thread::get_id() == mainThread_;
    }

    mutable std::mutex mutex_;
    std::vector<std::string> reports_;
    bool onMainThread_ = false;
    // Taken at construction. The fixture builds the recorder on the thread that runs the test and
    // steps the engine, which is what "main" means here.
    std::thread::id mainThread_ = std::this_thread::get_id();
};

// Holds one HouseAds with short, fixed content and registers the recorder for both ad types. The
// listeners are raw pointers to a member, so the destructor clears them before the recorder goes
// away.
class HouseAdsTest : public testing_support::EngineFixture {
protected:
    HouseAdsTest() {
        HouseAds::Content content;
        content.interstitialTitle = [] { return std::string("Tip"); };
        content.interstitialText = [] { return std::string("Hold on to a nine."); };
        // Zero or less reads "done", which lets a test tell a finished countdown from one still
        // running.
        content.rewardedCountdown = [](int s) {
            return s > 0 ? "in " + std::to_string(s) : std::string("done");
        };
        content.rewardedSeconds = 2.0f;
        content.rewardAmount = 3;
        content.rewardName = "coins";
        ads = std::make_shared<HouseAds>(content);
        ads->SetInterstitialListener(&recorder);
        ads->SetRewardedVideoListener(&recorder);
    }
    ~HouseAdsTest() override {
        ads->SetInterstitialListener(nullptr);
        ads->SetRewardedVideoListener(nullptr);
    }

    // Runs frames until the recorder holds `count` reports, up to a few seconds of real time.
    std::vector<std::string> WaitForReports(std::size_t count) {
        // `count` is a minimum, and the wait may also run out. The log is returned either way, so
        // a failed comparison shows which reports did arrive.
        testing_support::StepUntil(*engine, [&] { return recorder.reports().size() >= count; });
        return recorder.reports();
    }
    // Frames until the screen has a card open.
    Object* WaitForCard() {
        // A missing screen ends the wait early, since no card could come from it. Null therefore
        // means either no screen or no card in time.
        testing_support::StepUntil(*engine,
                                   [&] { return !ads->screen() || ads->screen()->card() != nullptr; });
        return ads->screen() ? ads->screen()->card() : nullptr;
    }
    // Finds a text by the name of its object. The marker result keeps a missing object distinct
    // from one whose text is empty.
    static std::string TextOf(Object& card, const std::string& name) {
        for (Text* text : card.GetComponentsInChildren<Text>()) {
            if (text->gameObject().name == name) {
                return text->text;
            }
        }
        return "<none>";
    }

    Recorder recorder;
    std::shared_ptr<HouseAds> ads;
};

TEST_F(HouseAdsTest, AnInterstitialOpensClosesAtOnceAndLoadsTheNextOneReportingFromItsOwnThread) {
    ads->Initialize("key", AdType::Interstitial);
    EXPECT_EQ(WaitForReports(1), std::vector<std::string>{"I loaded"});
    ASSERT_TRUE(ads->IsLoaded(AdType::Interstitial));
    EXPECT_FALSE(ads->IsLoaded(AdType::RewardedVideo));

    ads->Show(AdType::Interstitial);
    // Show uses up the loaded ad at once, before the card has opened.
    EXPECT_FALSE(ads->IsLoaded(AdType::Interstitial));
    Object* card = WaitForCard();
    ASSERT_NE(card, nullptr);
    EXPECT_EQ(TextOf(*card, "Title"), "Tip");
    EXPECT_EQ(TextOf(*card, "Text"), "Hold on to a nine.");
    EXPECT_EQ(WaitForReports(2).back(), "I shown");

    ads->screen()->Close();
    // Four counts the two earlier reports as well. Closing brings two more: the close itself, then
    // the automatic reload, which carries the precache flag.
    EXPECT_EQ(WaitForReports(4),
              (std::vector<std::string>{"I loaded", "I shown", "I closed", "I loaded again"}));
    EXPECT_TRUE(ads->IsLoaded(AdType::Interstitial));
    EXPECT_EQ(ads->screen()->card(), nullptr);
    EXPECT_FALSE(recorder.anyOnMainThread());
}

TEST_F(HouseAdsTest, ARewardedVideoCountsDownRewardsAndReportsHowItWasClosed) {
    ads->Initialize("key", AdType::Interstitial | AdType::RewardedVideo);
    // Both types load first. The slices below skip these two entries, so the order in which they
    // arrive does not matter.
    WaitForReports(2);
    ads->Show(AdType::RewardedVideo);
    Object* card = WaitForCard();
    ASSERT_NE(card, nullptr);
    EXPECT_EQ(TextOf(*card, "Countdown"), "in 2");
    // About half a second of the two remains and still reads as 1: a second that has begun is
    // counted whole.
    Frames(90);  // 1.5 s
    EXPECT_EQ(TextOf(*card, "Countdown"), "in 1");
    // 130 frames in all are about 2.17 s, just past the two-second countdown.
    Frames(40);
    EXPECT_EQ(TextOf(*card, "Countdown"), "done");
    ads->screen()->Close();
    const auto reports = WaitForReports(6);
    // The reward is reported before the close, and the close carries true because the countdown
    // had run out.
    EXPECT_EQ(
        std::vector<std::string>(reports.begin() + 2, reports.end()),
        (std::vector<std::string>{"R shown", "R finished 3 coins", "R closed finished", "R loaded again"}));

    // Closed before the end: no reward.
    ads->Show(AdType::RewardedVideo);
    ASSERT_NE(WaitForCard(), nullptr);
    // Half a second into a two-second countdown. The three new reports bring the total from six to
    // nine, with no "R finished" among them.
    Frames(30);
    ads->screen()->Close();
    const auto early = WaitForReports(9);
    EXPECT_EQ(std::vector<std::string>(early.begin() + 6, early.end()),
              (std::vector<std::string>{"R shown", "R closed early", "R loaded again"}));
    EXPECT_FALSE(recorder.anyOnMainThread());
}

TEST_F(HouseAdsTest, WhatCannotShowFails) {
    // Without a key nothing loads.
    ads->Initialize("", AdType::Interstitial | AdType::RewardedVideo);
    EXPECT_EQ(WaitForReports(2), (std::vector<std::string>{"I failed", "R failed"}));
    ads->Show(AdType::RewardedVideo);
    // Showing a type that has not loaded is answered with a report instead of a card.
    EXPECT_EQ(WaitForReports(3).back(), "R show failed");
    // Extra frames, so that a card opening late would still be caught by the next check.
    Frames(5);
    EXPECT_EQ(ads->screen()->card(), nullptr);

    // One card at a time.
    ads->Initialize("key", AdType::Interstitial | AdType::RewardedVideo);
    // Three reports so far, plus one load for each type.
    WaitForReports(5);
    ads->Show(AdType::Interstitial);
    ads->Show(AdType::RewardedVideo);
    EXPECT_EQ(WaitForReports(7).back(), "I shown");
    EXPECT_EQ(recorder.reports()[5], "R show failed");
    EXPECT_EQ(ads->screen()->openType(), AdType::Interstitial);
}

TEST_F(HouseAdsTest, ACardWhoseScreenIsGoneBeforeItOpensOpensNothing) {
    ads->Initialize("key", AdType::Interstitial);
    WaitForReports(1);
    ads->Show(AdType::Interstitial);
    // Removes the screen between the request and the opening. The pending card is dropped
    // silently, with neither a shown nor a failed report; only a Show made after that reports a
    // failure.
    DestroyImmediate(ads->screen()->gameObject());
    Frames(30);
    EXPECT_EQ(recorder.reports(), std::vector<std::string>{"I loaded"});
    ads->Show(AdType::Interstitial);
    EXPECT_EQ(WaitForReports(2).back(), "I show failed");
}

TEST_F(HouseAdsTest, AReplacedListenerHearsNothingMore) {
    ads->SetInterstitialListener(nullptr);
    ads->Initialize("key", AdType::Interstitial | AdType::RewardedVideo);
    EXPECT_EQ(WaitForReports(1), std::vector<std::string>{"R loaded"});
    // The wait above returns at the first report, so these frames give an unwanted interstitial
    // report time to turn up.
    Frames(10);
    EXPECT_EQ(recorder.reports(), std::vector<std::string>{"R loaded"});
}

}  // namespace
}  // namespace tessel
