/*
 * Drives one long scenario per language through the windows a player can open from the menu,
 * checking each view for text that overflows its box and saving a picture of it. The fixture
 * starts the app and supplies the popup factory. The test then opens a window, lets it settle,
 * measures and shoots it, and hides it before the next one. Match rows, profile fields and ad
 * state carry over from step to step, so the order matters: the empty statistics come first and
 * the fullest history last.
 */
#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "ads/AdsAgent.h"
#include "data/MetricsTypes/game_results.h"
#include "engine/ads/HouseAds.h"
#include "engine/ads/HouseAdsScreen.h"
#include "profile/PlayerData.h"
#include "profile/StatsWindow.h"
#include "screens/InfoWindowsFixture.h"
#include "screens/SettingsWindow.h"
#include "screens/ShotCase.h"
#include "support/OffscreenPicture.h"
#include "support/StepUntil.h"
#include "support/TextFit.h"
#include "ui/PopupController.h"

namespace screens_test {
namespace {

using tessel::SystemLanguage;

// The settings and statistics windows drawn offscreen as a player sees them, in each language:
// every label fits its box, and the picture is written to CARDROW_SCREENSHOT_DIR when that is set.
class InfoWindowsScreenshotTest : public InfoWindowsFixture,
                                  public testing::WithParamInterface<ShotCase>,
                                  protected testing_support::OffscreenPicture {
protected:
    // World corners of an interface rectangle: bottom-left, top-left, top-right, bottom-right.
    static std::array<tessel::Vector3, 4> Corners(tessel::Transform& transform) {
        // The cast is unchecked, so the transform passed in must belong to an interface object.
        return static_cast<tessel::RectTransform&>(transform).GetWorldCorners();
    }

    // The first `count` of six matches of every outcome, and totals to go with them.
    void AddMatches(int count = 6) {
        // Each call appends rows to what is already stored, oldest match first, and `count` may
        // not exceed the six entries of the table.
        struct Match {
            int32_t rounds, duration, money, isWin, daysAgo;
        };
        const Match matches[] = {{9, 845, 320, 1, 6}, {4, 125, -60, 0, 5}, {12, 1210, 85, 0, 4},
                                 {6, 600, 0, 0, 3},   {7, 59, 440, 1, 2},  {15, 1533, -120, 0, 1}};
        for (int i = 0; i < count; ++i) {
            const Match& m = matches[i];
            auto row = std::make_shared<MetricsTypes::game_results>();
            row->rounds = m.rounds;
            row->duration = m.duration;
            row->money = m.money;
            row->is_win = m.isWin;
            // The time is stored as text in seconds, a day being 86,400: the first row, six days
            // back, becomes 1765481600.
            row->datetime = std::to_string(1'766'000'000 - m.daysAgo * 86'400);
            Metrics().AddRowData(row);
        }
        // These are the sums over all six rows: money is 320 - 60 + 85 + 0 + 440 - 120 = 665 and
        // rounds are 9 + 4 + 12 + 6 + 7 + 15 = 53. They are set to the same values whatever
        // `count` is.
        Metrics().SetVariable("summary_wins", 2);
        Metrics().SetVariable("summary_money", 665);
        Metrics().SetVariable("summary_games", 6);
        Metrics().SetVariable("summary_rounds", 53);
    }

    // Labels under the window whose text, laid out in their box, runs out of it.
    std::vector<std::string> Overflowing(tessel::Object& window) {
        return testing_support::OverflowingTexts(window, *font);
    }
};

TEST_P(InfoWindowsScreenshotTest, SettingsAndStatisticsLookFinished) {
    const ShotCase& c = GetParam();
    Start(c.language);
    tessel::Application::SetVersion(CARDROW_VERSION);

    PopupController& empty = factory->ShowStatsPopup();
    RunSeconds(1.2);
    // Comparing with an empty list, rather than asking for its size, makes a failure print the
    // labels that overflow.
    EXPECT_EQ(Overflowing(empty.gameObject()), std::vector<std::string>{});
    Shoot(std::string("statistics-empty-") + c.name);
    empty.Hide();
    RunSeconds(1.2);

    AddMatches();

    PopupController& settings = factory->ShowSettingsPopup();
    RunSeconds(1.2);
    EXPECT_EQ(Overflowing(settings.gameObject()), std::vector<std::string>{});
    const tessel::Texture2D settingsShot = Shoot(std::string("settings-") + c.name);
    EXPECT_EQ(settingsShot.width, 1920);
    settings.Hide();
    RunSeconds(1.2);

    // The version line when the backend refused the sync, with the longest id there is.
    G::O->PlayerData->id = 2147483647;
    // Both fields are set before the popup opens, so the window is built with them already in
    // place.
    G::O->PlayerData->syncRefused = true;
    PopupController& refused = factory->ShowSettingsPopup();
    RunSeconds(1.2);
    EXPECT_EQ(Overflowing(refused.gameObject()), std::vector<std::string>{});
    Shoot(std::string("settings-refused-") + c.name);
    refused.Hide();
    RunSeconds(1.2);
    // The profile outlives the popup, so the flag is put back before the remaining windows are
    // shown.
    G::O->PlayerData->syncRefused = false;

    PopupController& stats = factory->ShowStatsPopup();
    RunSeconds(1.2);
    EXPECT_EQ(Overflowing(stats.gameObject()), std::vector<std::string>{});
    Shoot(std::string("statistics-") + c.name);
    stats.Hide();
    RunSeconds(1.2);

    // The house interstitial over the menu.
    auto ads = std::dynamic_pointer_cast<tessel::HouseAds>(G::O->AdsAgent->sdk);
    // The cast gives null when the agent holds some other service; stopping here keeps the lines
    // below from dereferencing it.
    ASSERT_TRUE(ads);
    // Loading takes engine steps, so the test advances the engine until the advert is ready before
    // asking for it.
    ASSERT_TRUE(
        testing_support::StepUntil(*engine, [&] { return ads->IsLoaded(tessel::AdType::Interstitial); }));
    G::O->AdsAgent->ShowInterstitial();
    ASSERT_TRUE(testing_support::StepUntil(*engine, [&] { return ads->screen()->card() != nullptr; }));
    RunSeconds(0.1);
    EXPECT_EQ(Overflowing(*ads->screen()->card()), std::vector<std::string>{});
    Shoot(std::string("interstitial-") + c.name);
    ads->screen()->Close();

    ASSERT_TRUE(
        testing_support::StepUntil(*engine, [&] { return ads->IsLoaded(tessel::AdType::RewardedVideo); }));
    G::O->AdsAgent->ShowRewardedVideo();
    ASSERT_TRUE(testing_support::StepUntil(*engine, [&] { return ads->screen()->card() != nullptr; }));
    RunSeconds(1.5);
    EXPECT_EQ(Overflowing(*ads->screen()->card()), std::vector<std::string>{});
    Shoot(std::string("rewarded-") + c.name);
    ads->screen()->Close();

    // The longest history the profile keeps fits inside the window.
    for (int i = 0; i < 15; ++i) {
        // Every pass appends the table's first match again; with the six rows added earlier that
        // makes 6 + 15 = 21.
        AddMatches(1);
    }
    StatsWindow& full = factory->ShowStatsPopup();
    RunSeconds(1.2);
    // A fatal check, because the row at index 20 is fetched next and exists only if there are 21.
    ASSERT_EQ(full.statsContainer->childCount(), 21);
    const auto panelCorners = Corners(*full.gameObject().transform().Find("Panel"));
    const auto lastCorners = Corners(full.statsContainer->GetChild(20));
    // Index 0 is the bottom-left corner and y grows upwards, so a greater y means the row ends
    // higher than the panel does.
    EXPECT_GT(lastCorners[0].y, panelCorners[0].y) << "the last row ends above the panel's bottom";
    EXPECT_EQ(Overflowing(full.gameObject()), std::vector<std::string>{});
    Shoot(std::string("statistics-full-") + c.name);
}

INSTANTIATE_TEST_SUITE_P(Languages, InfoWindowsScreenshotTest,
                         testing::Values(ShotCase{"en", SystemLanguage::English},
                                         ShotCase{"ru", SystemLanguage::Russian}),
                         [](const testing::TestParamInfo<ShotCase>& info) {
                             // The name becomes the test's suffix, where GoogleTest accepts only
                             // letters, digits and underscores, and must be unique in the suite.
                             // It also ends each picture's name, as in "settings-ru".
                             return std::string(info.param.name);
                         });

}  // namespace
}  // namespace screens_test
