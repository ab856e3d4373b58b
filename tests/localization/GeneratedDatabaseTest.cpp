#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <nlohmann/json.hpp>
#include <ostream>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "L10nFixture.h"
#include "engine/loop/Engine.h"
#include "engine/scene/SceneManager.h"
#include "engine/sqlite/SQLiteConnection.h"
#include "frame/G.h"
#include "localization/Localizator.h"
#include "localization/SimpleLocalization.h"
#include "scenes/Scenes.h"

namespace tessel {

// Languages by name, so that the test's name reads as the language.
void PrintTo(SystemLanguage language, std::ostream* out) {
    *out << SystemLanguageName(language);
}

}  // namespace tessel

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
    "progress_not_saved", "bots_easy", "bots_hard",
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

// Every key named by a literal in a piece of code: the argument of a GetText call and the key fields
// of the two label components.
std::set<std::string> KeysInCode(const std::string& code) {
    static const std::regex lookup(
        R"re(\b(?:GetText|genericTextID|GenericKey)\s*(?:\(|=|\{)\s*(?:std::string\s*\(\s*)?"([^"\\]*)")re");
    std::set<std::string> keys;
    for (std::sregex_iterator it(code.begin(), code.end(), lookup), end; it != end; ++it) {
        keys.insert((*it)[1].str());
    }
    return keys;
}

// The keys named in the game's code (src/, app/), each with the file that names it.
std::map<std::string, std::string> KeysInSources() {
    std::map<std::string, std::string> keys;
    for (const char* folder : {"src", "app"}) {
        const std::filesystem::path root = std::filesystem::path(CARDROW_SOURCE_DIR) / folder;
        EXPECT_TRUE(std::filesystem::is_directory(root)) << root;
        if (!std::filesystem::is_directory(root)) {
            continue;
        }
        for (const auto& entry : std::filesystem::recursive_directory_iterator(root)) {
            const auto extension = entry.path().extension();
            if (!entry.is_regular_file() || (extension != ".cpp" && extension != ".h")) {
                continue;
            }
            std::ifstream file(entry.path());
            std::stringstream content;
            content << file.rdbuf();
            for (const auto& key : KeysInCode(content.str())) {
                keys.emplace(key, entry.path().lexically_relative(CARDROW_SOURCE_DIR).string());
            }
        }
    }
    return keys;
}

// Every scene the game may register, by name.
const std::vector<std::string> kSceneNames = {"Import", "Main",    "Globals", "LoadingScene",
                                              "Menu",   "Profile", "Game"};

// The keys the label components carry in the scenes that registerScenes registers, as their builders
// make them (inactive objects included), each with its scene and object. No frame runs, so no label
// is localized yet.
std::map<std::string, std::string> KeysInScenes(const std::function<void()>& registerScenes) {
    std::map<std::string, std::string> keys;
    TempFolder folder;
    tessel::Application::ResetToDefaults();
    tessel::Application::SetPersistentDataPath(folder / "data");
    tessel::Application::SetDataPath(CARDROW_BINARY_DIR "/data");
    tessel::SceneManager::ForgetRegistrations();
    {
        tessel::Engine engine;
        registerScenes();
        for (const auto& scene : kSceneNames) {
            if (!tessel::SceneManager::IsRegistered(scene)) {
                continue;
            }
            tessel::SceneManager::LoadScene(scene, tessel::LoadSceneMode::Additive);
            for (const auto* label :
                 tessel::Object::FindObjectsOfType<Localizator>(tessel::FindInactive::Include)) {
                if (label->genericTextID) {
                    keys.emplace(*label->genericTextID, "scene " + scene + ", " + label->name());
                }
            }
            for (const auto* label :
                 tessel::Object::FindObjectsOfType<SimpleLocalization>(tessel::FindInactive::Include)) {
                if (!label->GenericKey.empty()) {
                    keys.emplace(label->GenericKey, "scene " + scene + ", " + label->name());
                }
            }
        }
    }
    G::O = nullptr;
    tessel::SceneManager::ForgetRegistrations();
    tessel::Application::ResetToDefaults();
    return keys;
}

struct CodeSample {
    const char* name;
    std::string code;
    std::set<std::string> keys;
};

// The case's name, so that the test's name reads as the case.
void PrintTo(const CodeSample& c, std::ostream* out) {
    *out << c.name;
}

class KeysInCodeTest : public ::testing::TestWithParam<CodeSample> {};

// The scan must see every way the game names a key, or a missing text goes unnoticed.
TEST_P(KeysInCodeTest, FindsTheKeysNamedByLiterals) {
    EXPECT_EQ(KeysInCode(GetParam().code), GetParam().keys);
}

INSTANTIATE_TEST_SUITE_P(
    Samples, KeysInCodeTest,
    ::testing::Values(
        CodeSample{"Localizator",
                   R"(title.AddComponent<Localizator>().genericTextID = "round_over";)",
                   {"round_over"}},
        CodeSample{"SimpleLocalization", "caption.GenericKey =\n    \"bank\";", {"bank"}},
        CodeSample{"BracedField", R"(Localizator{.genericTextID{"rules"}})", {"rules"}},
        CodeSample{"Lookups",
                   R"(G::O->L10n->GetText("winner") + L10n->GetText( std::string("names"), true))",
                   {"winner", "names"}},
        CodeSample{"IdsAndVariablesAreNotKeys",
                   R"(GetText<L10nTypes::Bot_groups>(botsID); GetText(recordName); GetText(3, true);)",
                   {}}),
    [](const ::testing::TestParamInfo<CodeSample>& info) { return std::string(info.param.name); });

class GeneratedDatabaseTest : public ::testing::Test {
protected:
    tessel::SQLiteConnection db{kDatabase, tessel::SQLiteOpenMode::ReadOnly};
};

// The installed database read the way the game reads it, in each language the game ships.
class ShippedTextsTest : public l10n_test::L10nFixture,
                         public ::testing::WithParamInterface<tessel::SystemLanguage> {
protected:
    ShippedTextsTest() { tessel::Application::SetDataPath(CARDROW_BINARY_DIR "/data"); }

    // Gathered before the fixture's engine exists: the scenes are built on an engine of their own.
    static void SetUpTestSuite() { sceneKeys = KeysInScenes(RegisterScenes); }

    static std::map<std::string, std::string> sceneKeys;

    LocalizationManager& Start() {
        LocalizationManager::SetDeviceLanguageOverride(GetParam());
        LocalizationManager& manager = StartManager();
        EXPECT_EQ(manager.lang(), GetParam());
        return manager;
    }
};

std::map<std::string, std::string> ShippedTextsTest::sceneKeys;

TEST(SceneKeys, AreGatheredFromTheLabelsOfEveryScene) {
    const auto keys = KeysInScenes([] {
        tessel::SceneManager::RegisterScene("Menu", [](tessel::Scene&) {
            tessel::Object& root = tessel::Object::CreateUI("Menu");
            tessel::Object& hidden = tessel::Object::CreateUI("Hidden", &root.transform());
            hidden.SetActive(false);
            hidden.AddComponent<Localizator>().genericTextID = "rules";
            tessel::Object::CreateUI("Unset", &root.transform()).AddComponent<SimpleLocalization>();
        });
        tessel::SceneManager::RegisterScene("Game", [](tessel::Scene&) {
            tessel::Object::CreateUI("Caption").AddComponent<SimpleLocalization>().GenericKey = "bank";
        });
    });
    EXPECT_EQ(keys, (std::map<std::string, std::string>{{"bank", "scene Game, Caption"},
                                                        {"rules", "scene Menu, Hidden"}}));
}

TEST_P(ShippedTextsTest, EveryKeyInUseHasText) {
    LocalizationManager& manager = Start();
    std::map<std::string, std::string> wanted = KeysInSources();
    wanted.insert(sceneKeys.begin(), sceneKeys.end());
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

TEST_F(GeneratedDatabaseTest, TheTwentyFourHourRecordsNameTheirPeriod) {
    // These records count a sliding window, not a calendar day: "today" would be wrong after midnight.
    for (const char* key : {"record1", "record2", "record5", "record6"}) {
        const auto rows =
            db.QueryRows("SELECT English, Russian FROM Generic WHERE key = ?", std::string(key));
        ASSERT_EQ(rows.size(), 1u) << key;
        EXPECT_NE(rows[0].Text("English").find("in the last 24 hours"), std::string::npos) << key;
        EXPECT_NE(rows[0].Text("Russian").find("за\xC2\xA0сутки"), std::string::npos)
            << key;  // kept together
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
