/*
 * Checks the stores that DataStores::Build sets up for the globals object: the variables declared
 * for the metrics file, what a first and a repeated start leave on disk, and where localized texts
 * are read from. The fixture tests call Build, then look at the returned stores or at the files
 * through a second connection from Inspect. A test that sets withoutTexts or supplies its own
 * texts must do so before Build.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "DataTestSupport.h"
#include "data/DataManager.h"
#include "data/L10nTypes/Generic.h"
#include "engine/core/Lifecycle.h"
#include "engine/core/Object.h"
#include "engine/core/Transform.h"
#include "scenes/DataStores.h"

namespace {

using data_test::DataFixture;

class DataStoresTest : public DataFixture {
protected:
    // Copies the texts in unless a test withheld them or a file is already there, so a test's own
    // file is not overwritten. The stores are built inside the construction scope, which closes
    // only after the return value exists.
    DataStores Build() {
        if (!std::filesystem::exists(dataFolder + "/" + kLocalizationFileName) && !withoutTexts) {
            InstallTexts();
        }
        tessel::Lifecycle::ConstructionScope scope;
        tessel::Object& root = tessel::Object::Create("Globals");
        roots.push_back(&root);
        return DataStores::Build(root.transform());
    }
    // Ends what Build created; StopAll covers only objects made by Start. Emptying the list keeps
    // a later Stop from destroying an object twice.
    void Stop() {
        for (tessel::Object* root : roots) {
            tessel::DestroyImmediate(*root);
        }
        roots.clear();
    }

    // Describes the schema and the variables as text. Both queries are ordered, so unchanged
    // content gives equal snapshots; rows of tables other than Variables are not covered.
    std::vector<std::string> MetricsSnapshot() {
        auto db = Inspect(kMetricsFileName);
        std::vector<std::string> lines;
        for (const auto& row : db->QueryRows("SELECT name, sql FROM sqlite_master ORDER BY name")) {
            lines.push_back(row.Text("name") + ": " + row.Text("sql"));
        }
        // A row whose columns read 7, a, 2 and b becomes "7 a=2/b".
        for (const auto& row : db->QueryRows("SELECT id, name, number, text FROM Variables ORDER BY id")) {
            lines.push_back(row.Text("id") + " " + row.Text("name") + "=" + row.Text("number") + "/" +
                            row.Text("text"));
        }
        return lines;
    }

    std::vector<tessel::Object*> roots;
    bool withoutTexts = false;
};

// The variables the game's components read and write.
const std::vector<std::string> kUsedVariables = {
    "players_number",
    "save_last_bot_id",
    "save_p1_points",
    "save_p2_points",
    "save_p3_points",
    "save_p4_points",
    "current_game_id",
    "round_wins",
    "rounds_played",
    "interrupted_games",
    "record1",
    "record2",
    "record3",
    "record4",
    "record5",
    "record6",
    "summary_wins",
    "summary_money",
    "summary_games",
    "summary_rounds",
    "username",
    "id",
    "level",
    "exp",
    "energy",
    "money",
    "free_energy_time",
    "patrol_tutorial_step",
    "delivery_applied",
    "delivery_highest",
    "backend_secret",
    "sound",
    "music",
    "sound_volume",
    "music_volume",
    "bot_level",
    "save_bot_level",
    "save_players_number",
};

TEST(MetricsDeclarationTest, DeclaresEveryUsedVariableOnce) {
    const auto declared = MetricsVariablesDeclaration();
    std::set<std::string> names;
    for (const auto& variable : declared) {
        // The set would swallow a duplicate, so only the insert result reveals it. The comparison
        // below catches missing and extra names alike.
        EXPECT_TRUE(names.insert(variable.name).second) << variable.name << " declared twice";
    }
    EXPECT_EQ(names, std::set<std::string>(kUsedVariables.begin(), kUsedVariables.end()));
}

TEST(MetricsDeclarationTest, DefaultsLetANewPlayerStartAMatch) {
    auto value = [](const std::string& name) {
        for (const auto& variable : MetricsVariablesDeclaration()) {
            if (variable.name == name) {
                return variable;
            }
        }
        // No expectation below uses -1 or an empty text, so a missing name fails instead of
        // passing by chance.
        return DataVariableInitializer{"(missing)", -1, ""};
    };
    EXPECT_EQ(value("players_number").number, 3.0f);
    EXPECT_EQ(value("save_last_bot_id").number, 0.0f);
    EXPECT_EQ(value("sound").number, 1.0f);
    EXPECT_EQ(value("music").number, 1.0f);
    EXPECT_EQ(value("sound_volume").number, 1.0f);
    EXPECT_EQ(value("music_volume").number, 0.5f);
    EXPECT_EQ(value("level").number, 1.0f);
    EXPECT_EQ(value("free_energy_time").text, "0");
    EXPECT_EQ(value("bot_level").text, "normal");
}

TEST_F(DataStoresTest, FirstStartCreatesTheMetricsFileWithEveryVariableAndTable) {
    DataStores stores = Build();

    ASSERT_TRUE(stores.metrics);
    auto db = Inspect(kMetricsFileName);
    EXPECT_EQ(db->QueryRows("SELECT number FROM _db_info WHERE name = 'db_version'")[0].Integer("number"), 1);
    for (const std::string& name : kUsedVariables) {
        // Counting catches both a missing variable (0) and one inserted twice (2).
        EXPECT_EQ(db->QueryRows("SELECT count(*) AS n FROM Variables WHERE name = ?", name)[0].Integer("n"),
                  1)
            << name;
    }
    EXPECT_TRUE(db->TableExists("achievements_log"));
    EXPECT_TRUE(db->TableExists("game_results"));
    EXPECT_EQ(stores.metrics->GetVariable("players_number").number, 3.0f);
    EXPECT_TRUE(Inspect(kDictionaryFileName)->TableExists("cars"));
}

TEST_F(DataStoresTest, SecondStartChangesNothing) {
    Build();
    const auto before = MetricsSnapshot();
    Stop();

    Build();

    EXPECT_EQ(MetricsSnapshot(), before);
}

TEST_F(DataStoresTest, MissingLocalizationFileIsReportedAndTheOtherStoresWork) {
    withoutTexts = true;
    // Without this, TearDown would fail the test on the error line about the missing file.
    ExpectErrors(kLocalizationFileName);
    DataStores stores = Build();

    EXPECT_TRUE(log->Contains("Database file '" + dataFolder + "/" + kLocalizationFileName + "' is missing"));
    EXPECT_FALSE(std::filesystem::exists(folder / kLocalizationFileName));
    ASSERT_TRUE(stores.localization);
    EXPECT_EQ(stores.localization->sqlite(), nullptr);
    EXPECT_EQ(stores.metrics->GetVariable("sound").number, 1.0f);
}

TEST_F(DataStoresTest, LocalizationStoreServesTheInstalledTexts) {
    // A localization database as the build would install it.
    Start([](DataManager& s, DatabaseFile& f) {
        // A temporary store creates the Generic table in this file, which gives the INSERT below a
        // table to write to.
        f.fileName = "texts.bytes";
        s.dataTypesNamespace = "L10nTypes";
    });
    // The store must close the file before it is moved.
    StopAll();
    std::filesystem::rename(folder / "texts.bytes", dataFolder + "/" + kLocalizationFileName);
    {
        // The inner scope closes this connection before Build opens the same file.
        tessel::SQLiteConnection db(dataFolder + "/" + kLocalizationFileName,
                                    tessel::SQLiteOpenMode::ReadWrite);
        db.Execute("INSERT INTO Generic (id, key, English) VALUES (1, 'winner', 'Winner')");
    }

    // Build finds the file moved above and skips InstallTexts, so the single row expected below is
    // the one inserted here.
    DataStores stores = Build();

    ASSERT_NE(stores.localization->sqlite(), nullptr);
    const auto rows = stores.localization->GetTableData<L10nTypes::Generic>();
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0]->English, "Winner");
    // The texts are read in place, with no copy made in the persistent folder.
    EXPECT_FALSE(std::filesystem::exists(folder / kLocalizationFileName));
}

}  // namespace
