/*
 * Runs the game binary on a temporary data folder and then judges it from outside, by its exit
 * code, its output and the files it leaves. The first test reads the metrics database directly
 * through SQLite, dumps it, runs the game again on the same folder and compares the two dumps and
 * the two folder listings. The second puts a directory where the database should be and expects a
 * full match without saving. The helpers turn a database or a folder into plain values that can be
 * compared.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>
#include <variant>
#include <vector>

#include "DataTestSupport.h"
#include "data/DataVariableInitializer.h"
#include "engine/sqlite/SQLiteConnection.h"
#include "scenes/DataStores.h"
#include "support/CardrowRun.h"

namespace {

using tessel::SQLiteConnection;
using tessel::SQLiteOpenMode;

// Runs the game binary headless on the data folder for some seconds of game time and returns its
// exit code.
int RunHeadless(const std::string& dataDir) {
    return testing_support::RunCardrow({"--headless", "--seconds", "3", "--data-dir", dataDir}).exitCode;
}

// Renders a value by the type it is stored as. Text goes in quotes and a null does not, so the
// text NULL shows as 'NULL' and stays distinct from a missing value when two dumps are compared.
std::string Show(const tessel::SQLiteValue& value) {
    return std::visit(
        [](const auto& v) -> std::string {
            using V = std::decay_t<decltype(v)>;
            if constexpr (std::is_same_v<V, std::nullptr_t>) {
                return "NULL";
            } else if constexpr (std::is_same_v<V, std::string>) {
                return "'" + v + "'";
            } else {
                return std::to_string(v);
            }
        },
        value);
}

// Schema and every row of every table, as lines.
std::vector<std::string> Dump(const std::string& path) {
    SQLiteConnection db(path, SQLiteOpenMode::ReadOnly);
    std::vector<std::string> lines;
    // Ordering by name gives two dumps of the same schema the same line order, whatever order the
    // entries were created in.
    for (const auto& entry : db.QueryRows("SELECT type, name, sql FROM sqlite_master ORDER BY name")) {
        lines.push_back(entry.Text("type") + " " + entry.Text("name") + ": " + entry.Text("sql"));
        // Indexes and triggers have a schema line but no rows of their own to select.
        if (entry.Text("type") != "table") {
            continue;
        }
        for (const auto& row :
             db.QueryRows("SELECT * FROM " + SQLiteConnection::QuoteIdentifier(entry.Text("name")))) {
            std::string line = "  ";
            for (std::size_t i = 0; i < row.Size(); ++i) {
                line += row.Name(i) + "=" + Show(row.Value(i)) + " ";
            }
            lines.push_back(line);
        }
    }
    return lines;
}

std::set<std::string> FileNames(const std::string& folder) {
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        names.insert(entry.path().filename().string());
    }
    return names;
}

TEST(HeadlessRunTest, EmptyDataFolderGetsACompleteMetricsFileThatASecondRunLeavesAlone) {
    data_test::TempFolder folder;
    const std::string metrics = folder / kMetricsFileName;

    ASSERT_EQ(RunHeadless(folder.path()), 0);

    ASSERT_TRUE(std::filesystem::is_regular_file(metrics));
    {
        // The inner block closes this connection before the file is dumped and the game is started
        // on it a second time.
        SQLiteConnection db(metrics, SQLiteOpenMode::ReadOnly);
        const auto info = db.QueryRows("SELECT name, number FROM _db_info");
        ASSERT_EQ(info.size(), 1u);
        EXPECT_EQ(info[0].Text("name"), "db_version");
        EXPECT_EQ(info[0].Integer("number"), kDatabaseVersion);

        const auto declared = MetricsVariablesDeclaration();
        // The cast makes SQLite hand back a real for whole numbers too. Without it a stored 10
        // could arrive as an integer, and std::get<double> below would throw.
        const auto stored =
            db.QueryRows("SELECT name, CAST(number AS REAL) AS number, text FROM Variables ORDER BY id");
        // An assertion, because the loop indexes both lists by the same position.
        ASSERT_EQ(stored.size(), declared.size());
        for (std::size_t i = 0; i < declared.size(); ++i) {
            SCOPED_TRACE(declared[i].name);
            EXPECT_EQ(stored[i].Text("name"), declared[i].name);
            EXPECT_EQ(std::get<double>(stored[i].Value(1)), declared[i].number);
            // The profile names a new player on its first start.
            const std::string text = declared[i].name == "username" ? "Player" : declared[i].text;
            EXPECT_EQ(stored[i].Text("text"), text);
        }

        EXPECT_EQ(db.TableColumnNames("achievements_log"),
                  (std::vector<std::string>{"id", "game_id", "duration", "date", "prize", "player_id",
                                            "final_round"}));
        EXPECT_EQ(db.TableColumnNames("game_results"),
                  (std::vector<std::string>{"id", "duration", "datetime", "rounds", "money", "is_win"}));
    }
    const std::string log = data_test::ReadFile(folder / "cardrow.log");
    EXPECT_EQ(log.find("Database file '" + metrics), std::string::npos) << log;
    EXPECT_EQ(log.find("Exception in Awake of 'Metrics'"), std::string::npos) << log;

    // Taken after the first run, so the comparison covers just what the second run does to the
    // file.
    const auto before = Dump(metrics);
    auto filesBefore = FileNames(folder.path());
    filesBefore.insert("cardrow.log.1");  // the first run's log, kept aside by the second

    ASSERT_EQ(RunHeadless(folder.path()), 0);

    EXPECT_EQ(Dump(metrics), before);
    EXPECT_EQ(FileNames(folder.path()), filesBefore);
}

// metrics.bytes that cannot be opened: the whole game plays a match without saving and says so
// (it crashed at the table's first frame, whose set-up had thrown).
TEST(HeadlessRunTest, AMetricsFileThatCannotBeOpenedPlaysAMatchWithoutSaving) {
    data_test::TempFolder folder;
    // A directory under the file's name cannot be opened as a database by any account, so the case
    // does not depend on file permissions.
    std::filesystem::create_directory(folder / kMetricsFileName);

    const auto run = testing_support::RunCardrow({"--headless", "--autoplay", "--matches", "1", "--fps", "10",
                                                  "--seed", "3", "--data-dir", folder.path()});

    EXPECT_EQ(run.exitCode, 0) << run.errors;
    EXPECT_NE(run.output.find("match 1 seats"), std::string::npos) << run.output;
    EXPECT_NE(
        run.errors.find("Database file '" + (folder / kMetricsFileName) + "' cannot be used: '" +
                        (folder / kMetricsFileName) + "' is not a regular file; playing without saving"),
        std::string::npos)
        << run.errors;
    // The directory must still be there: the game may not clear the path to make room for a file.
    EXPECT_TRUE(std::filesystem::is_directory(folder / kMetricsFileName));
}

}  // namespace
