/*
 * Tests the connection class end to end against real database files: typed inserts, queries,
 * updates and deletes, plus untyped rows, table helpers and closing. Most tests use a fixture with
 * a fresh database and a helper that fills in a GameResult. A typed insert stores the generated
 * key back in the caller's row, and many later steps rely on that to find the row again. The
 * remaining tests cover key reuse, read-only access and two connections sharing one file.
 */
#include "engine/sqlite/SQLiteConnection.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "SqliteTestSupport.h"
#include "engine/sqlite/SQLiteException.h"

namespace {

using sqlite_test::GameResult;
using sqlite_test::InfoRow;
using sqlite_test::TempFolder;
using sqlite_test::Variable;
using tessel::SQLiteConnection;
using tessel::SQLiteException;
using tessel::SQLiteOpenMode;
using tessel::SQLiteResult;

class SqliteConnection : public ::testing::Test {
protected:
    // Declared before the connection so that it outlives it; one test also opens a second
    // connection to the same file through this folder.
    TempFolder folder;
    SQLiteConnection db{folder / "test.db", SQLiteOpenMode::ReadWriteCreate};

    // Leaves id at 0 so that Insert picks the key, and derives is_win from the sign of money: 300
    // gives 1, while -40 gives 0.
    static GameResult Result(int duration, std::string datetime, int money) {
        GameResult row;
        row.duration = duration;
        row.datetime = std::move(datetime);
        row.rounds = 3;
        row.money = money;
        row.is_win = money > 0 ? 1 : 0;
        return row;
    }
};

TEST_F(SqliteConnection, RowRoundTripInsertQueryUpdateDelete) {
    db.CreateTable<GameResult>();
    GameResult first = Result(120, "2024-05-01 10:00", 300);
    GameResult second = Result(95, "2024-05-02 11:30", -40);

    EXPECT_EQ(db.Insert(first), 1);
    EXPECT_EQ(db.Insert(second), 2);
    EXPECT_EQ(first.id, 1);
    EXPECT_EQ(second.id, 2);
    // The rows compare equal to first and second only because Insert already wrote ids 1 and 2
    // into them.
    EXPECT_EQ(db.Query<GameResult>("SELECT * FROM game_results ORDER BY id"),
              (std::vector<GameResult>{first, second}));

    second.money = 75;
    second.datetime = "changed";
    EXPECT_EQ(db.Update(second), 1);
    EXPECT_EQ(db.QueryFirst<GameResult>("SELECT * FROM game_results WHERE id = ?", 2), second);
    // The other row is read as well, to show that Update changed only the row with the matching
    // key.
    EXPECT_EQ(db.QueryFirst<GameResult>("SELECT * FROM game_results WHERE id = ?", 1), first);

    EXPECT_EQ(db.Delete(first), 1);
    EXPECT_EQ(db.Query<GameResult>("SELECT * FROM game_results"), std::vector<GameResult>{second});
}

TEST_F(SqliteConnection, UpdateAndDeleteOfMissingKeyChangeNothing) {
    db.CreateTable<GameResult>();
    GameResult stored = Result(1, "a", 1);
    db.Insert(stored);
    GameResult missing = Result(2, "b", 2);
    missing.id = 40;

    // Id 40 matches nothing. That is reported as 0 changed rows, not as an error, and Update does
    // not insert the row instead.
    EXPECT_EQ(db.Update(missing), 0);
    EXPECT_EQ(db.Delete(missing), 0);
    EXPECT_EQ(db.Query<GameResult>("SELECT * FROM game_results"), std::vector<GameResult>{stored});
}

TEST_F(SqliteConnection, RowWithItsOwnIdKeepsItAndTheNextFollowsTheHighest) {
    db.CreateTable<GameResult>();
    GameResult own = Result(1, "own", 1);
    own.id = 7;
    // A key that is not 0 is stored as given, while 0 leaves the choice to SQLite. The next row
    // therefore gets one more than the highest id in the table, 7 + 1 = 8, not the lowest free
    // one.
    EXPECT_EQ(db.Insert(own), 7);
    EXPECT_EQ(own.id, 7);
    GameResult next = Result(2, "next", 2);
    db.Insert(next);
    EXPECT_EQ(next.id, 8);
}

TEST_F(SqliteConnection, InsertOrReplaceReplacesTheRowWithTheSameKey) {
    db.CreateTable<GameResult>();
    GameResult row = Result(1, "old", 1);
    db.Insert(row);
    GameResult replacement = Result(9, "new", 9);
    // Taking over the stored id is what makes the two rows collide; with id 0 the replacement
    // would become a second row.
    replacement.id = row.id;

    db.InsertOrReplace(replacement);

    EXPECT_EQ(db.Query<GameResult>("SELECT * FROM game_results"), std::vector<GameResult>{replacement});
}

// One key policy and the id expected for a row inserted after the highest row was deleted.
struct KeyReuseCase {
    const char* name;
    bool autoIncrement;
    int expectedId;
};

std::ostream& operator<<(std::ostream& out, const KeyReuseCase& c) {
    return out << c.name;
}

class SqliteKeyPolicy : public ::testing::TestWithParam<KeyReuseCase> {};

// Maps to the same table name as Variable but declares its key without the AUTOINCREMENT policy,
// so the two branches of the test below differ in how ids are handed out.
struct AssignedVariable {
    int id = 0;
    std::string name;
    static const tessel::RowSchema<AssignedVariable>& Schema() {
        static const auto schema = tessel::RowSchema<AssignedVariable>("Variables")
                                       .Key("id", &AssignedVariable::id)
                                       .Column("name", &AssignedVariable::name);
        return schema;
    }
};

// Deleting the highest row frees its id only when the key is not AUTOINCREMENT.
TEST_P(SqliteKeyPolicy, IdAfterDeletingTheHighestRow) {
    TempFolder folder;
    SQLiteConnection db(folder / "keys.db", SQLiteOpenMode::ReadWriteCreate);
    // The row type is a template argument fixed at compile time, so the parameter can only choose
    // between two written-out branches. In both, a gets id 1 and b gets 2 before b is deleted.
    if (GetParam().autoIncrement) {
        db.CreateTable<Variable>();
        Variable a, b, c;
        db.Insert(a);
        db.Insert(b);
        db.Delete(b);
        db.Insert(c);
        EXPECT_EQ(c.id, GetParam().expectedId);
    } else {
        db.CreateTable<AssignedVariable>();
        AssignedVariable a, b, c;
        db.Insert(a);
        db.Insert(b);
        db.Delete(b);
        // Only id 1 is left, so the next key is 1 + 1 = 2 and the deleted id is used again. The
        // AUTOINCREMENT branch remembers that 2 was once given out and moves on to 3.
        db.Insert(c);
        EXPECT_EQ(c.id, GetParam().expectedId);
    }
}

INSTANTIATE_TEST_SUITE_P(Policies, SqliteKeyPolicy,
                         ::testing::Values(KeyReuseCase{"Assigned", false, 2},
                                           KeyReuseCase{"AutoIncrement", true, 3}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(SqliteConnection, QueryFirstReportsFoundAndNotFound) {
    db.CreateTable<GameResult>();
    GameResult row = Result(5, "x", 5);
    db.Insert(row);

    EXPECT_EQ(db.QueryFirst<GameResult>("SELECT * FROM game_results WHERE datetime = ?", "x"), row);
    EXPECT_EQ(db.QueryFirst<GameResult>("SELECT * FROM game_results WHERE datetime = ?", "y"), std::nullopt);
}

TEST_F(SqliteConnection, QueryFirstTakesTheFirstOfSeveralRows) {
    db.CreateTable<GameResult>();
    for (int money : {10, 20, 30}) {
        GameResult row = Result(1, "same", money);
        db.Insert(row);
    }
    // The rows were inserted in rising order of money, so 30 shows that the first row of the
    // sorted result is taken and not the first one stored.
    const auto first = db.QueryFirst<GameResult>("SELECT * FROM game_results ORDER BY money DESC");
    ASSERT_TRUE(first.has_value());
    EXPECT_EQ(first->money, 30);
}

TEST_F(SqliteConnection, CountsEveryStatementStartedOnceWhateverItsRows) {
    db.CreateTable<GameResult>();
    // Creating the table may already have run statements, so the checks below use the difference
    // from this point.
    const auto start = db.StatementsRun();
    for (int money : {1, 2, 3}) {
        GameResult row = Result(1, "x", money);
        db.Insert(row);
    }
    EXPECT_EQ(db.StatementsRun() - start, 3);

    db.Query<GameResult>("SELECT * FROM game_results");
    // Three inserts and two queries make 5, although the first query returns three rows: stepping
    // through a result does not count again.
    db.QueryFirst<GameResult>("SELECT * FROM game_results");
    EXPECT_EQ(db.StatementsRun() - start, 5);

    // Id 1 was taken by the first insert, so this breaks the primary key. The failed statement is
    // still counted, since it had started.
    EXPECT_THROW(db.Execute("INSERT INTO game_results (id) VALUES (1)"), SQLiteException);
    EXPECT_EQ(db.StatementsRun() - start, 6);
}

TEST_F(SqliteConnection, ResultColumnsMapByNameWhateverTheirOrderAndCase) {
    // No table is needed, as the aliases alone decide the mapping. A column that matches no field
    // is ignored, and fields without a column keep their defaults.
    const auto row =
        db.QueryFirst<GameResult>("SELECT 'late' AS DATETIME, 4 AS Money, 99 AS not_a_field, 12 AS id");
    ASSERT_TRUE(row.has_value());
    EXPECT_EQ(row->id, 12);
    EXPECT_EQ(row->money, 4);
    EXPECT_EQ(row->datetime, "late");
    EXPECT_EQ(row->duration, 0);
    EXPECT_EQ(row->rounds, 0);
}

TEST_F(SqliteConnection, NullReadsAsZeroEmptyOrAbsent) {
    const auto game = db.QueryFirst<GameResult>("SELECT NULL AS money, NULL AS datetime");
    ASSERT_TRUE(game.has_value());
    EXPECT_EQ(game->money, 0);
    EXPECT_EQ(game->datetime, "");

    // A plain string field turns NULL into an empty string, but an optional field can keep the
    // difference and reads it as absent.
    const auto variable = db.QueryFirst<Variable>("SELECT 'n' AS name, NULL AS text");
    ASSERT_TRUE(variable.has_value());
    EXPECT_EQ(variable->text, std::nullopt);
}

// A float kept in an INTEGER column is stored as an integer when whole and as a real otherwise;
// both read back as the float.
TEST_F(SqliteConnection, FloatInIntegerColumnFollowsColumnAffinity) {
    db.CreateTable<Variable>();
    Variable whole;
    whole.name = "whole";
    whole.number = 3;
    Variable fraction;
    fraction.name = "fraction";
    fraction.number = 2.5f;
    db.Insert(whole);
    db.Insert(fraction);

    // typeof reports how each value is really stored, which reading through the float field would
    // hide.
    const auto types = db.QueryRows("SELECT name, typeof(number) AS type FROM Variables ORDER BY id");
    ASSERT_EQ(types.size(), 2u);
    EXPECT_EQ(types[0].Text("type"), "integer");
    EXPECT_EQ(types[1].Text("type"), "real");
    const auto read = db.Query<Variable>("SELECT * FROM Variables ORDER BY id");
    ASSERT_EQ(read.size(), 2u);
    EXPECT_EQ(read[0].number, 3.0f);
    EXPECT_EQ(read[1].number, 2.5f);
    EXPECT_EQ(read[0].text, std::nullopt);
}

TEST_F(SqliteConnection, RowTypeWithoutKeyInsertsAndReadsButCannotUpdateOrDelete) {
    db.Execute("CREATE TABLE IF NOT EXISTS _db_info ( name TEXT, number INTEGER, text TEXT )");
    InfoRow version;
    version.name = "db_version";
    version.number = 0;
    db.Insert(version);

    const auto rows = db.Query<InfoRow>("SELECT * FROM _db_info");
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].name, "db_version");
    EXPECT_EQ(rows[0].text, std::nullopt);
    try {
        // Without a key column there is no way to say which row is meant, so the call is refused
        // as misuse instead of touching every row.
        db.Update(version);
        FAIL() << "update without a key ran";
    } catch (const SQLiteException& error) {
        EXPECT_EQ(error.Code(), SQLiteResult::Misuse);
    }
    EXPECT_THROW(db.Delete(version), SQLiteException);
}

TEST_F(SqliteConnection, QueryRowsGivesNamesAndValuesInResultOrder) {
    const auto rows = db.QueryRows("SELECT 1 AS a, 2.5 AS b, 'x' AS c, NULL AS d");
    ASSERT_EQ(rows.size(), 1u);
    const auto& row = rows[0];
    ASSERT_EQ(row.Size(), 4u);
    EXPECT_EQ(row.Name(0), "a");
    EXPECT_EQ(row.Name(3), "d");
    EXPECT_EQ(row.Value(0), tessel::SQLiteValue(std::int64_t{1}));
    EXPECT_EQ(row.Value(1), tessel::SQLiteValue(2.5));
    EXPECT_EQ(row.Value(2), tessel::SQLiteValue(std::string("x")));
    EXPECT_EQ(row.Value(3), tessel::SQLiteValue(nullptr));
    EXPECT_EQ(row.Find("missing"), nullptr);
    // The typed getters convert: the real 2.5 is cut down to the integer 2, and the integer 1 is
    // given as the text 1. Value above returns the stored type unchanged.
    EXPECT_EQ(row.Integer("b"), 2);
    EXPECT_EQ(row.Text("a"), "1");
}

TEST_F(SqliteConnection, TableHelpersSeeTablesAndColumns) {
    db.CreateTable<GameResult>();
    // The doubled quote inside the identifier is SQL escaping, so the table's real name holds a
    // single one. The helpers take and return that real name and do the quoting themselves.
    db.Execute("CREATE TABLE \"odd \"\"name\" (a INTEGER, b TEXT)");

    EXPECT_EQ(db.TableNames(), (std::vector<std::string>{"game_results", "odd \"name"}));
    EXPECT_TRUE(db.TableExists("GAME_RESULTS"));
    EXPECT_FALSE(db.TableExists("game"));
    EXPECT_EQ(db.TableColumnNames("odd \"name"), (std::vector<std::string>{"a", "b"}));
    // An unknown table gives an empty list, not an error, so an empty result also serves as the
    // answer for a missing table.
    EXPECT_TRUE(db.TableColumnNames("none").empty());

    db.RenameTable("odd \"name", "Old_odd");
    EXPECT_TRUE(db.TableExists("Old_odd"));
    db.DropTable("Old_odd");
    EXPECT_EQ(db.TableNames(), std::vector<std::string>{"game_results"});
}

TEST_F(SqliteConnection, ClosedConnectionRefusesWork) {
    db.Close();
    EXPECT_FALSE(db.IsOpen());
    try {
        db.Execute("SELECT 1");
        FAIL() << "closed connection ran a statement";
    } catch (const SQLiteException& error) {
        EXPECT_EQ(error.Code(), SQLiteResult::Misuse);
    }
}

TEST(SqliteReadOnly, ReadsButRefusesWrites) {
    TempFolder folder;
    {
        // The writer lives in its own scope so that it is gone before the same file is opened for
        // reading only.
        SQLiteConnection writer(folder / "ro.db", SQLiteOpenMode::ReadWriteCreate);
        writer.CreateTable<GameResult>();
        GameResult row;
        row.money = 5;
        writer.Insert(row);
    }
    SQLiteConnection reader(folder / "ro.db", SQLiteOpenMode::ReadOnly);
    EXPECT_EQ(reader.Query<GameResult>("SELECT * FROM game_results").size(), 1u);
    GameResult another;
    try {
        reader.Insert(another);
        FAIL() << "read-only connection wrote";
    } catch (const SQLiteException& error) {
        EXPECT_EQ(error.Code(), SQLiteResult::ReadOnly);
    }
    // The failed insert must leave the caller's row as it was, with no id that was never stored.
    EXPECT_EQ(another.id, 0);
}

// Two connections on one file, as two processes would have: a write that finds the file locked
// waits for the other's short transaction to end instead of failing at once.
TEST_F(SqliteConnection, WriteWaitsForAnotherConnectionsShortTransaction) {
    db.CreateTable<GameResult>();
    SQLiteConnection other(folder / "test.db", SQLiteOpenMode::ReadWrite);
    // BEGIN IMMEDIATE takes the write lock at once, so the file is certainly locked before the
    // thread starts and db tries to write.
    other.Execute("BEGIN IMMEDIATE");
    GameResult held = Result(1, "held", 1);
    other.Insert(held);
    std::thread release([&] {
        // The pause keeps the lock long enough for the insert below to run into it. From here on
        // only this thread uses the other connection, until it is joined.
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        other.Execute("COMMIT");
    });

    GameResult mine = Result(2, "waited", 2);
    EXPECT_NO_THROW(db.Insert(mine));
    release.join();

    // Both rows are visible only after the other connection has committed, so finding two shows
    // that neither write was lost.
    EXPECT_EQ(db.Query<GameResult>("SELECT * FROM game_results").size(), 2u);
}

}  // namespace
