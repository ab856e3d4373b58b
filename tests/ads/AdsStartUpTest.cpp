/*
 * Runs the app to its menu and checks the house ads: their tips, their set-up and the events they
 * send. Ads load and cards open some frames after they are asked for, so the tests wait with
 * StepUntil before the next step depends on them. StartToMenu comes first because the tests read
 * the agent it leaves in G::O.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <thread>
#include <vector>

#include "ads/AdsAgent.h"
#include "engine/ads/HouseAds.h"
#include "engine/ads/HouseAdsScreen.h"
#include "engine/ui/Text.h"
#include "frame/Settings.h"
#include "scenes/HouseAdsContent.h"
#include "screens/AppFixture.h"
#include "support/StepUntil.h"

namespace {

using AdsStartUpTest = screens_test::AppFixture;

TEST_F(AdsStartUpTest, EveryTipShowsOnceBeforeAnyComesAgain) {
    StartToMenu();
    const tessel::HouseAds::Content content = HouseAdsContent();
    // Declared outside the rounds, so it also catches a tip that ends one round and opens the
    // next.
    std::string last;
    for (int round = 0; round < 4; ++round) {
        std::set<std::string> tips;
        for (int i = 0; i < 6; ++i) {
            const std::string tip = content.interstitialText();
            EXPECT_FALSE(tip.empty());
            EXPECT_NE(tip, last) << "round " << round;
            tips.insert(tip);
            last = tip;
        }
        EXPECT_EQ(tips.size(), 6u) << "round " << round;
    }
}

TEST_F(AdsStartUpTest, TheGlobalsSceneSetsTheHouseAdsUpWithTheKeysOfTheSettings) {
    StartToMenu();
    ASSERT_TRUE(G::O->AdsAgent);
    AdsAgent& agent = *G::O->AdsAgent;
    EXPECT_EQ(agent.androidAppKey, G::O->Settings->adsAndroidAppKey);
    // Equal keys alone would also pass if both were empty.
    EXPECT_FALSE(agent.androidAppKey.empty());
    auto ads = std::dynamic_pointer_cast<tessel::HouseAds>(agent.sdk);
    ASSERT_TRUE(ads);
    EXPECT_TRUE(
        testing_support::StepUntil(*engine, [&] { return ads->IsLoaded(tessel::AdType::Interstitial); }));
    EXPECT_TRUE(log->Contains("Interstitial loaded"));

    // The card is a localized tip over the game's artwork, and closes at once.
    agent.ShowInterstitial();
    ASSERT_TRUE(testing_support::StepUntil(*engine, [&] { return ads->screen()->card() != nullptr; }));
    bool tip = false;
    for (tessel::Text* text : ads->screen()->card()->GetComponentsInChildren<tessel::Text>()) {
        // More than 20 bytes are asked for, so an empty or very short text does not count as a
        // tip.
        tip = tip || (text->gameObject().name == "Text" && text->text.size() > 20);
    }
    EXPECT_TRUE(tip) << "a localized tip";
    EXPECT_NE(Find("Artwork"), nullptr);
    TapOn("Close");
    EXPECT_TRUE(RunUntil([&] { return ads->screen()->card() == nullptr; }, 1.0));
    EXPECT_TRUE(testing_support::StepUntil(*engine, [&] { return log->Contains("Interstitial closed"); }));
}

}  // namespace

namespace {

TEST_F(AdsStartUpTest, AWatchedHouseVideoReachesTheListenersOnTheMainThreadFinishedThenClosed) {
    StartToMenu();
    AdsAgent& agent = *G::O->AdsAgent;
    auto ads = std::dynamic_pointer_cast<tessel::HouseAds>(agent.sdk);
    ASSERT_TRUE(ads);
    const std::thread::id mainThread = std::this_thread::get_id();
    std::vector<AdsStatus> events;
    bool onMainThread = true;
    agent.OnAdsEvent.AddListener([&](AdsStatus status) {
        events.push_back(status);
        // Once false, the flag stays false, so a single event on another thread is enough to fail
        // the test.
        onMainThread = onMainThread && std::this_thread::get_id() == mainThread;
    });
    ASSERT_TRUE(
        testing_support::StepUntil(*engine, [&] { return ads->IsLoaded(tessel::AdType::RewardedVideo); }));
    agent.ShowRewardedVideo();
    EXPECT_TRUE(log->Contains("Rewarded Video Called. Is loaded: True"));
    ASSERT_TRUE(testing_support::StepUntil(*engine, [&] { return ads->screen()->card() != nullptr; }));
    // The card is closed only after the full playing time and 0.2 s more, so that the video counts
    // as watched and reports RewardVideoFinished.
    RunSeconds(ads->content().rewardedSeconds + 0.2);
    TapOn("Close");
    EXPECT_TRUE(testing_support::StepUntil(*engine, [&] { return events.size() >= 2; }));
    // The whole list is compared, so a wrong order or a surplus event heard by now fails as well.
    EXPECT_EQ(events, (std::vector<AdsStatus>{AdsStatus::RewardVideoFinished, AdsStatus::RewardVideoClosed}));
    EXPECT_TRUE(onMainThread);
}

}  // namespace
