#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <regex>
#include <set>
#include <sstream>
#include <string>

#include "L10nFixture.h"
#include "engine/sqlite/SQLiteConnection.h"

namespace {

const std::string kDatabase = CARDROW_BINARY_DIR "/data/localization.bytes";

// Keys the code builds at run time, so no literal names them: the records' titles are looked up
// under the record's variable name.
const std::set<std::string> kComputedKeys = {"record1", "record2", "record3",
                                             "record4", "record5", "record6"};

// Captions the screens are built with; kept here so that none is dropped from the tables unnoticed.
const std::set<std::string> kScreenKeys = {
    // main menu
    "play", "players", "three_players", "four_players", "settings", "rules", "statistics", "profile",
    // table
    "bank", "your_turn", "pass", "exit",
    // round over, game over
    "round_over", "broke_the_bank", "continue", "game_over", "winner", "final_standings", "new_game",
    "to_menu",
    // exit confirmation
    "exit_title", "exit_text", "restart", "leave", "cancel",
    // settings
    "sound", "website", "privacy", "support", "version",
    // statistics
    "wins", "earned", "games", "rounds", "date", "time", "result", "match_history", "no_matches_yet",
    // profile and progress reset
    "player_name", "records", "reset_progress", "reset_progress_question", "reset", "resetting_progress",
    "progress_reset_done",
    // loading screen, rules, banners
    "loading", "loading_tip", "rules_title", "rules_text", "new_record"};

// Every key named by a literal in the game's code and scene data: the argument of a GetText call
// and the key fields of the two label components.
std::map<std::string, std::string> KeysInSources() {
    static const std::regex lookup(
        R"re(\b(?:GetText|genericTextID|GenericKey)\s*(?:\(|=|\{)\s*"([^"\\]*)")re");
    std::map<std::string, std::string> keys;
    const std::filesystem::path root = CARDROW_SOURCE_DIR "/src";
    if (!std::filesystem::exists(root)) {
        return keys;
    }
    for (const auto& entry : std::filesystem::recursive_directory_iterator(root)) {
        const auto extension = entry.path().extension();
        if (!entry.is_regular_file() || (extension != ".cpp" && extension != ".h")) {
            continue;
        }
        std::ifstream file(entry.path());
        std::stringstream content;
        content << file.rdbuf();
        const std::string text = content.str();
        for (std::sregex_iterator it(text.begin(), text.end(), lookup), end; it != end; ++it) {
            keys.emplace((*it)[1].str(), entry.path().lexically_relative(root).string());
        }
    }
    return keys;
}

class GeneratedDatabaseTest : public ::testing::Test {
protected:
    tessel::SQLiteConnection db{kDatabase, tessel::SQLiteOpenMode::ReadOnly};
};

// The installed database read the way the game reads it, in each language the game ships.
class ShippedTextsTest : public l10n_test::L10nFixture,
                         public ::testing::WithParamInterface<tessel::SystemLanguage> {
protected:
    ShippedTextsTest() { tessel::Application::SetDataPath(CARDROW_BINARY_DIR "/data"); }

    LocalizationManager& Start() {
        LocalizationManager::SetDeviceLanguageOverride(GetParam());
        LocalizationManager& manager = StartManager();
        EXPECT_EQ(manager.lang(), GetParam());
        return manager;
    }
};

TEST_P(ShippedTextsTest, EveryKeyInUseHasText) {
    LocalizationManager& manager = Start();
    std::map<std::string, std::string> wanted = KeysInSources();
    for (const auto& key : kComputedKeys) {
        wanted.emplace(key, "computed in code");
    }
    for (const auto& key : kScreenKeys) {
        wanted.emplace(key, "screen caption");
    }
    for (const auto& [key, where] : wanted) {
        try {
            EXPECT_FALSE(manager.GetText(key).empty()) << "key '" << key << "' (" << where << ")";
        } catch (const LocalizationManagerException& e) {
            ADD_FAILURE() << e.what() << " (" << where << ")";
        }
    }
}

TEST_P(ShippedTextsTest, EveryBotGroupHoldsThreeDistinctNames) {
    LocalizationManager& manager = Start();
    const int32_t rows = manager.GetRowsNumber<L10nTypes::Bot_groups>();
    ASSERT_GE(rows, 12);
    for (int32_t id = 1; id <= rows; ++id) {
        const auto names = nlohmann::json::parse(manager.GetText<L10nTypes::Bot_groups>(id), nullptr, false);
        ASSERT_TRUE(names.is_array()) << "row " << id;
        ASSERT_EQ(names.size(), 3u) << "row " << id;
        std::set<std::string> distinct;
        for (const auto& name : names) {
            ASSERT_TRUE(name.is_string()) << "row " << id;
            EXPECT_FALSE(name.get<std::string>().empty()) << "row " << id;
            distinct.insert(name.get<std::string>());
        }
        EXPECT_EQ(distinct.size(), 3u) << "row " << id;
    }
}

INSTANTIATE_TEST_SUITE_P(Languages, ShippedTextsTest,
                         ::testing::Values(tessel::SystemLanguage::English, tessel::SystemLanguage::Russian),
                         [](const auto& info) {
                             return std::string(tessel::SystemLanguageName(info.param));
                         });

TEST_F(GeneratedDatabaseTest, EnglishAndRussianTextsDifferWhereTheyAreWords) {
    // A Russian cell copied from the English one is the usual slip of a translation table.
    for (const auto& row : db.QueryRows("SELECT key, English, Russian FROM Generic")) {
        const std::string english = row.Text("English");
        const bool hasLetters =
            std::any_of(english.begin(), english.end(), [](unsigned char c) { return std::isalpha(c) != 0; });
        if (hasLetters) {
            EXPECT_NE(english, row.Text("Russian")) << row.Text("key");
        }
    }
}

TEST_F(GeneratedDatabaseTest, BotGroupsAreNumberedFromOneWithoutGaps) {
    const auto rows = db.QueryRows("SELECT id FROM Bot_groups ORDER BY id");
    for (std::size_t i = 0; i < rows.size(); ++i) {
        EXPECT_EQ(rows[i].Integer("id"), static_cast<std::int64_t>(i + 1));
    }
}

TEST_F(GeneratedDatabaseTest, CarriesTheSchemaVersionRow) {
    const auto rows = db.QueryRows("SELECT number FROM _db_info WHERE name = 'db_version'");
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_GE(rows[0].Integer("number"), 1);
}

}  // namespace
