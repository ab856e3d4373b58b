/*
 * Loads the game scene three times in one app for each language, with seat counts, bot levels,
 * names and balances that give short and long texts, and measures the labels under the Table
 * object. The variables are written before each load, so the scene starts from them. Only the
 * overflow check is non-fatal, so a label that does not fit still lets the remaining cases run.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/render/Font.h"
#include "game/GameManager.h"
#include "screens/AppFixture.h"
#include "support/TextFit.h"

namespace screens_test {
namespace {

using tessel::SystemLanguage;

// The table's own texts, in each language, at the sizes a match can bring: every label fits its box.
class TableLookTest : public AppFixture, public testing::WithParamInterface<SystemLanguage> {};

TEST_P(TableLookTest, EveryTableTextFitsItsBox) {
    LocalizationManager::SetDeviceLanguageOverride(GetParam());
    StartToMenu();
    const struct {
        const char* what;
        int seats;
        const char* levels;
        const char* name;
        int balance;
    } cases[] = {
        {"three seats, a new match", 3, "hard", "Player", 0},
        {"four seats of mixed strengths, a long name, large balances", 4, "normal,easy,hard,normal",
         "Александра Юрина", 99990},
        {"negative balances", 3, "easy,normal,hard", "Maximilian Wolfe", -9990},
    };
    const auto font = tessel::Font::Find();
    for (const auto& c : cases) {
        // Adds the case's description to the failures of this pass, which otherwise share the same
        // lines.
        SCOPED_TRACE(c.what);
        Metrics().SetVariable("players_number", c.seats);
        Metrics().SetVariable("bot_level", std::string(c.levels));
        Metrics().SetVariable("username", std::string(c.name));
        // Written on each pass because the store keeps values between cases: 0 goes with the zero
        // balance, 1 with 99990 and -9990.
        Metrics().SetVariable("save_last_bot_id", c.balance != 0 ? 1 : 0);
        // Four balances are stored even for three seats, so no seat keeps the previous case's
        // number.
        for (int seat = 1; seat <= 4; ++seat) {
            Metrics().SetVariable("save_p" + std::to_string(seat) + "_points", c.balance);
        }
        tessel::SceneManager::LoadScene("Game");
        ASSERT_TRUE(RunUntil([] { return tessel::Object::FindObjectOfType<GameManager>() != nullptr; }, 5.0));
        RunSeconds(1.0);  // the fees are in the bank
        auto* table = tessel::Object::Find("Table");
        ASSERT_NE(table, nullptr);
        EXPECT_EQ(testing_support::OverflowingTexts(*table, *font), std::vector<std::string>{});
    }
}

INSTANTIATE_TEST_SUITE_P(Languages, TableLookTest,
                         testing::Values(SystemLanguage::English, SystemLanguage::Russian),
                         [](const testing::TestParamInfo<SystemLanguage>& info) {
                             return info.param == SystemLanguage::Russian ? std::string("ru")
                                                                          : std::string("en");
                         });

}  // namespace
}  // namespace screens_test
