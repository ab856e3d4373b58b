#include <gtest/gtest.h>

#include "ads/AdsAgent.h"
#include "engine/ads/HouseAds.h"
#include "engine/ads/HouseAdsScreen.h"
#include "engine/ui/Text.h"
#include "frame/Settings.h"
#include "screens/AppFixture.h"

namespace {

using AdsStartUpTest = screens_test::AppFixture;

TEST_F(AdsStartUpTest, TheGlobalsSceneSetsTheHouseAdsUpWithTheKeysOfTheSettings) {
    StartToMenu();
    ASSERT_TRUE(G::O->AdsAgent);
    AdsAgent& agent = *G::O->AdsAgent;
    EXPECT_EQ(agent.androidAppKey, G::O->Settings->adsAndroidAppKey);
    EXPECT_FALSE(agent.androidAppKey.empty());
    auto ads = std::dynamic_pointer_cast<tessel::HouseAds>(agent.sdk);
    ASSERT_TRUE(ads);
    EXPECT_TRUE(RunUntil([&] { return ads->IsLoaded(tessel::AdType::Interstitial); }, 2.0));
    EXPECT_TRUE(log->Contains("Interstitial loaded"));

    // The card is a localized tip over the game's artwork, and closes at once.
    agent.ShowInterstitial();
    ASSERT_TRUE(RunUntil([&] { return ads->screen()->card() != nullptr; }, 2.0));
    tessel::Object* text = Find("Text");
    ASSERT_NE(text, nullptr);
    EXPECT_FALSE(text->GetComponent<tessel::Text>()->text.empty());
    EXPECT_NE(Find("Artwork"), nullptr);
    TapOn("Close");
    EXPECT_TRUE(RunUntil([&] { return ads->screen()->card() == nullptr; }, 1.0));
    EXPECT_TRUE(RunUntil([&] { return log->Contains("Interstitial closed"); }, 2.0));
}

}  // namespace
