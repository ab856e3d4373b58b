/*
 * Exercises RowGroup, which lets code handle several row types through their common base and look
 * them up by table name. Metrics supplies one group for the whole program, and most tests fetch
 * its game_results entry, create the table in a fresh database and write through RowBase
 * references. The later tests move rows from an older table into the current one, covering shared
 * columns, clashing keys and tables with nothing in common.
 */
#include "engine/sqlite/RowGroup.h"

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "SqliteTestSupport.h"
#include "engine/sqlite/SQLiteConnection.h"
#include "engine/sqlite/SQLiteException.h"
#include "engine/sqlite/SQLiteTransaction.h"

namespace {

using sqlite_test::GameResult;
using sqlite_test::RoundLog;
using sqlite_test::RowBase;
using sqlite_test::TempFolder;
using tessel::RowGroup;
using tessel::SQLiteConnection;
using tessel::SQLiteException;
using tessel::SQLiteOpenMode;
using tessel::SQLiteResult;

// Builds the group on the first call and returns the same object afterwards, so the pointers that
// Find gives out can be kept in references for the length of a test.
const RowGroup<RowBase>& Metrics() {
    static const auto group = RowGroup<RowBase>::Of<RoundLog, GameResult>("MetricsTypes");
    return group;
}

class SqliteRowGroup : public ::testing::Test {
protected:
    // Members are destroyed in reverse order, so with the folder declared first the connection
    // goes away before the folder that holds its file.
    TempFolder folder;
    SQLiteConnection db{folder / "group.db", SQLiteOpenMode::ReadWriteCreate};
};

TEST_F(SqliteRowGroup, ListsRowTypesInDeclarationOrder) {
    EXPECT_EQ(Metrics().Name(), "MetricsTypes");
    std::vector<std::string> names;
    for (const auto& type : Metrics().Types()) {
        names.push_back(type.Name());
    }
    EXPECT_EQ(names, (std::vector<std::string>{"achievements_log", "game_results"}));
    ASSERT_NE(Metrics().Find("game_results"), nullptr);
    // Comparing addresses shows that the entry refers to the row type's own schema object and not
    // to an equal copy of it.
    EXPECT_EQ(&Metrics().Find("game_results")->Layout(), &GameResult::Schema());
    EXPECT_EQ(Metrics().Find("sqlite_sequence"), nullptr);
}

TEST_F(SqliteRowGroup, RejectsTheSameTableTwice) {
    EXPECT_THROW((RowGroup<RowBase>::Of<GameResult, RoundLog, GameResult>("Twice")), std::logic_error);
}

TEST_F(SqliteRowGroup, CreatesAndReadsEveryTableThroughTheBase) {
    for (const auto& type : Metrics().Types()) {
        type.CreateTable(db);
    }
    EXPECT_EQ(db.TableNames(), (std::vector<std::string>{"achievements_log", "game_results"}));

    const auto& results = *Metrics().Find("game_results");
    std::vector<std::shared_ptr<RowBase>> rows{results.Create(), results.Create()};
    // The cast holds because Create on the game_results entry makes GameResult objects; the
    // dynamic_cast further down checks the same for rows that were read.
    static_cast<GameResult&>(*rows[1]).money = 50;
    EXPECT_EQ(results.InsertAll(db, rows), 2u);
    // InsertAll writes the generated keys back into the caller's rows: in an empty table the two
    // rows get ids 1 and 2.
    EXPECT_EQ(rows[1]->GetId(), 2);

    const auto read = results.ReadAll(db);
    ASSERT_EQ(read.size(), 2u);
    const auto* second = dynamic_cast<const GameResult*>(read[1].get());
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->id, 2);
    EXPECT_EQ(second->money, 50);
    EXPECT_TRUE(Metrics().Find("achievements_log")->ReadAll(db).empty());
}

TEST_F(SqliteRowGroup, WritesThroughTheBaseByKey) {
    const auto& results = *Metrics().Find("game_results");
    results.CreateTable(db);
    auto row = results.Create();
    results.Insert(db, *row);
    static_cast<GameResult&>(*row).rounds = 8;
    // Update finds its row by key, so it depends on the Insert above having stored the new id in
    // the row; the result is the number of rows changed.
    EXPECT_EQ(results.Update(db, *row), 1);
    EXPECT_EQ(static_cast<const GameResult&>(*results.ReadAll(db).at(0)).rounds, 8);
    EXPECT_EQ(results.Delete(db, *row), 1);
    EXPECT_TRUE(results.ReadAll(db).empty());
}

TEST_F(SqliteRowGroup, RefusesARowOfAnotherType) {
    const auto& results = *Metrics().Find("game_results");
    results.CreateTable(db);
    RoundLog wrong;
    EXPECT_FALSE(results.Holds(wrong));
    try {
        // The base reference accepts any RowBase at compile time, so the mismatch can only be
        // caught at run time. It must be refused before anything reaches the table, as the empty
        // read below confirms.
        results.Insert(db, wrong);
        FAIL() << "a row of another type was written";
    } catch (const SQLiteException& error) {
        EXPECT_EQ(error.Code(), SQLiteResult::Misuse);
    }
    EXPECT_TRUE(results.ReadAll(db).empty());
}

TEST_F(SqliteRowGroup, InsertAllThroughTheBaseIsAtomic) {
    const auto& results = *Metrics().Find("game_results");
    results.CreateTable(db);
    std::vector<std::shared_ptr<RowBase>> rows{results.Create(), results.Create()};
    // The first row alone would succeed and the second then breaks the primary key. An empty table
    // afterwards shows that the first insert was undone together with the failed one.
    static_cast<GameResult&>(*rows[0]).id = 4;
    static_cast<GameResult&>(*rows[1]).id = 4;
    EXPECT_THROW(results.InsertAll(db, rows), SQLiteException);
    EXPECT_TRUE(results.ReadAll(db).empty());
}

// An older shape of the table: no "rounds" column yet, and a column the row type has dropped.
TEST_F(SqliteRowGroup, CopyRowsKeepsSharedColumnsAndIds) {
    db.Execute(
        "CREATE TABLE game_results (id INTEGER PRIMARY KEY, money INTEGER, legacy TEXT, datetime TEXT)");
    // Ids 3 and 9 leave gaps, so a copy that numbered the rows afresh would give 1 and 2 and fail
    // the checks below.
    db.Execute("INSERT INTO game_results VALUES (3, 10, 'gone', 'd3')");
    db.Execute("INSERT INTO game_results VALUES (9, -5, 'gone', 'd9')");
    const auto& results = *Metrics().Find("game_results");

    tessel::SQLiteTransaction transaction(db);
    // The old table has to give up its name first, because CreateTable leaves an existing table as
    // it is. The transaction makes rename, create, copy and drop take effect together.
    db.RenameTable("game_results", "Old_game_results");
    results.CreateTable(db);
    // Only id, money and datetime exist in both tables and are carried over. The old legacy column
    // is left behind, while duration, rounds and is_win receive no value.
    EXPECT_EQ(results.CopyRowsFrom(db, "Old_game_results"), 2);
    db.DropTable("Old_game_results");
    transaction.Commit();

    EXPECT_EQ(db.TableColumnNames("game_results"),
              (std::vector<std::string>{"id", "duration", "datetime", "rounds", "money", "is_win"}));
    const auto rows = db.Query<GameResult>("SELECT * FROM game_results ORDER BY id");
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].id, 3);
    EXPECT_EQ(rows[0].money, 10);
    EXPECT_EQ(rows[0].datetime, "d3");
    EXPECT_EQ(rows[1].id, 9);
    EXPECT_EQ(rows[1].rounds, 0);
    // A NULL reads back into an int field as 0, so the rounds check above cannot tell NULL from a
    // stored 0. Counting in SQL shows that both copied rows hold NULL.
    const auto nulls = db.QueryRows("SELECT count(*) AS n FROM game_results WHERE rounds IS NULL");
    EXPECT_EQ(nulls.at(0).Integer("n"), 2);
}

TEST_F(SqliteRowGroup, CopyRowsConflictDecidesWhichRowKeepsASharedKey) {
    // Expected outcome for one conflict rule. The new table starts with (2, 5) and the old one
    // holds (1, 60) and (2, 70): Replace writes both rows, giving 2 and money 70 for id 2, while
    // KeepExisting writes only id 1, giving 1 and money 5.
    struct Case {
        tessel::RowConflict conflict;
        int copied;
        int moneyOfSharedKey;
    };
    for (const Case& c :
         {Case{tessel::RowConflict::Replace, 2, 70}, Case{tessel::RowConflict::KeepExisting, 1, 5}}) {
        // The copied count differs between the two cases, so it is enough to tell which round a
        // failure came from.
        SCOPED_TRACE(c.copied);
        const auto& results = *Metrics().Find("game_results");
        // Both rounds use the same database, so tables left by the first round must go before the
        // second sets up its own.
        db.Execute("DROP TABLE IF EXISTS game_results");
        db.Execute("DROP TABLE IF EXISTS Old_game_results");
        results.CreateTable(db);
        db.Execute("INSERT INTO game_results (id, money) VALUES (2, 5)");
        db.Execute("CREATE TABLE Old_game_results (id INTEGER PRIMARY KEY, money INTEGER)");
        db.Execute("INSERT INTO Old_game_results VALUES (1, 60), (2, 70)");

        EXPECT_EQ(results.CopyRowsFrom(db, "Old_game_results", c.conflict), c.copied);

        const auto rows = db.Query<GameResult>("SELECT * FROM game_results ORDER BY id");
        ASSERT_EQ(rows.size(), 2u);
        EXPECT_EQ(rows[0].money, 60);
        EXPECT_EQ(rows[1].money, c.moneyOfSharedKey);
    }
}

TEST_F(SqliteRowGroup, CopyRowsWithNoSharedColumnCopiesNothing) {
    // The old table lacks even the id column. With no column to carry over, the copy reports 0 and
    // does not add a row of defaults for the existing old row.
    db.Execute("CREATE TABLE Old_game_results (other INTEGER)");
    db.Execute("INSERT INTO Old_game_results VALUES (1)");
    const auto& results = *Metrics().Find("game_results");
    results.CreateTable(db);
    EXPECT_EQ(results.CopyRowsFrom(db, "Old_game_results"), 0);
    EXPECT_TRUE(results.ReadAll(db).empty());
}

}  // namespace
