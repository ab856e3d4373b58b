/*
 * Runs the game's own scenes inside the test process, from "Import" until the menu, with the data
 * folders redirected to temporary ones. One test places an earlier database in the data folder and
 * follows its values through the copy, the upgrade and the opened store; the other starts with no
 * database and expects defaults. Both read results through the global G::O and through a separate
 * connection to the metrics file.
 */
#include <gtest/gtest.h>

#include <ctime>
#include <string>
#include <vector>

#include "DataTestSupport.h"
#include "data/DataManager.h"
#include "data/MetricsTypes/achievements_log.h"
#include "engine/scene/SceneManager.h"
#include "frame/G.h"
#include "frame/Global.h"
#include "scenes/DataStores.h"
#include "scenes/Scenes.h"

namespace {

using data_test::DataFixture;

class StartupChainTest : public DataFixture {
protected:
    StartupChainTest() {
        RegisterScenes();
        InstallTexts();
    }
    ~StartupChainTest() override { tessel::SceneManager::ForgetRegistrations(); }

    void Run() {
        tessel::SceneManager::LoadScene("Import");
        // Gives the chain of scenes enough engine time to get from the import to the menu.
        engine->RunSeconds(3.0);
    }
};

TEST_F(StartupChainTest, ImportRunsBeforeTheStoresOpenAndTheChainEndsInTheMenu) {
    // SQLite takes an empty file as an empty database, so the connection below has a file to open
    // and fill.
    data_test::WriteFile(dataFolder + "/data.db", "");
    {
        // An earlier installation's database, at an older version and with a row of the round log,
        // recent enough that the menu's records check keeps it.
        tessel::SQLiteConnection earlier(dataFolder + "/data.db", tessel::SQLiteOpenMode::ReadWrite);
        earlier.Execute("CREATE TABLE _db_info ( name TEXT, number INTEGER, text TEXT )");
        // Version 0 is below the 1 expected at the end, so opening the store has to upgrade the
        // copied file.
        earlier.Execute("INSERT INTO _db_info VALUES ('db_version', 0, NULL)");
        // This table has no duration column; the upgrade must add it while keeping the row, which
        // then reads duration 0 and prize 150.
        earlier.Execute(
            "CREATE TABLE achievements_log (id INTEGER PRIMARY KEY, game_id INTEGER, prize INTEGER, date "
            "INTEGER)");
        earlier.Execute("INSERT INTO achievements_log VALUES (4, 2, 150, " +
                        std::to_string(static_cast<long long>(std::time(nullptr))) + ")");
        earlier.Execute(
            "CREATE TABLE Variables ( id INTEGER PRIMARY KEY AUTOINCREMENT, name TEXT, number INTEGER, text "
            "TEXT )");
        // Neither sound nor bot_level is stored here, so the values checked for them below come
        // from the declaration.
        earlier.Execute("INSERT INTO Variables (name, number) VALUES ('money', 320), ('players_number', 4)");
    }

    Run();

    const tessel::Scene* active = tessel::SceneManager::GetActiveScene();
    ASSERT_NE(active, nullptr);
    EXPECT_EQ(active->name(), "Menu");
    EXPECT_TRUE(log->Contains(dataFolder + "/data.db FOUND"));
    ASSERT_TRUE(G::O);
    ASSERT_TRUE(G::O->Metrics);
    DataManager& metrics = *G::O->Metrics;
    EXPECT_EQ(metrics.GetVariable("money").number, 320.0f);
    EXPECT_EQ(metrics.GetVariable("players_number").number, 4.0f);
    EXPECT_EQ(metrics.GetVariable("sound").number, 1.0f);
    // A setting the earlier installation did not have comes with its default.
    EXPECT_EQ(metrics.GetVariable("bot_level").text, "normal");
    const auto round = metrics.GetRowData<MetricsTypes::achievements_log>(4);
    EXPECT_EQ(round->prize, 150);
    EXPECT_EQ(round->duration, 0);
    auto db = Inspect(kMetricsFileName);
    EXPECT_EQ(db->QueryRows("SELECT number FROM _db_info WHERE name = 'db_version'")[0].Integer("number"), 1);
    // The earlier database had no such table, so finding it shows that the upgrade creates missing
    // tables too.
    EXPECT_TRUE(db->TableExists("game_results"));
}

TEST_F(StartupChainTest, EmptyDataFolderGetsANewMetricsFile) {
    Run();

    ASSERT_TRUE(G::O);
    ASSERT_TRUE(G::O->Metrics);
    // The default of 3 differs from the 4 imported in the test above, which tells a new file from
    // an imported one.
    EXPECT_EQ(G::O->Metrics->GetVariable("players_number").number, 3.0f);
    EXPECT_TRUE(G::O->Dictionary);
    EXPECT_TRUE(Inspect(kMetricsFileName)->TableExists("achievements_log"));
}

}  // namespace
