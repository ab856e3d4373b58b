/*
 * Checks nested transactions on one connection: what a scope does when it closes, what a commit at
 * each level makes permanent, and what happens when a statement fails or SQLite drops the
 * transaction itself. Scope objects and direct calls both work on the connection's depth count. An
 * inner level can be undone alone, yet its commit lasts only if the outermost one commits. Tests
 * read through the same connection to see the pending state and through a second one to see what
 * reached the file.
 */
#include "engine/sqlite/SQLiteTransaction.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

#include "SqliteTestSupport.h"
#include "engine/sqlite/SQLiteConnection.h"
#include "engine/sqlite/SQLiteException.h"
#include "support/FullDisk.h"

namespace {

using sqlite_test::GameResult;
using sqlite_test::TempFolder;
using tessel::SQLiteConnection;
using tessel::SQLiteException;
using tessel::SQLiteOpenMode;
using tessel::SQLiteTransaction;
using tessel::TransactionEvent;

class SqliteTransaction : public ::testing::Test {
protected:
    TempFolder folder;
    SQLiteConnection db{folder / "tx.db", SQLiteOpenMode::ReadWriteCreate};

    // Runs outside a transaction, so the table is already committed and a rollback in a test
    // removes rows, not the table.
    void SetUp() override { db.Execute("CREATE TABLE t (v INTEGER)"); }

    void Add(int value) { db.Execute("INSERT INTO t VALUES (?)", value); }

    // Read through db itself, so rows of a transaction still open are included.
    std::vector<std::int64_t> Values() {
        std::vector<std::int64_t> values;
        for (const auto& row : db.QueryRows("SELECT v FROM t ORDER BY v")) {
            values.push_back(row.Integer("v"));
        }
        return values;
    }

    // What a second connection sees, i.e. what has been committed to the file.
    std::size_t CommittedRows() {
        // Opened anew for each call, so it cannot hold on to an older view of the file.
        SQLiteConnection other(folder / "tx.db", SQLiteOpenMode::ReadOnly);
        return other.QueryRows("SELECT v FROM t").size();
    }
};

TEST_F(SqliteTransaction, ScopeWithoutCommitRollsBack) {
    {
        SQLiteTransaction transaction(db);
        Add(1);
    }
    EXPECT_TRUE(Values().empty());
    // The depth must return to 0 too, or the next transaction would begin as a nested one and its
    // commit would not reach the file.
    EXPECT_EQ(db.TransactionDepth(), 0);
}

TEST_F(SqliteTransaction, ScopeLeftByExceptionRollsBack) {
    // The scope sits inside the macro's block, so unwinding destroys the transaction before the
    // macro catches the exception.
    EXPECT_THROW(
        {
            SQLiteTransaction transaction(db);
            Add(1);
            throw std::runtime_error("stop");
        },
        std::runtime_error);
    EXPECT_TRUE(Values().empty());
}

TEST_F(SqliteTransaction, CommitMakesChangesStand) {
    {
        SQLiteTransaction transaction(db);
        Add(1);
        EXPECT_EQ(CommittedRows(), 0u);
        transaction.Commit();
        EXPECT_FALSE(transaction.IsActive());
    }
    EXPECT_EQ(CommittedRows(), 1u);
}

TEST_F(SqliteTransaction, InnerRollbackUndoesOnlyItsOwnPart) {
    SQLiteTransaction outer(db);
    Add(1);
    {
        SQLiteTransaction inner(db);
        Add(2);
        // The outer transaction is level 1 and the inner level 2. Closing the inner scope removes
        // value 2, and value 3 then belongs to the outer one, which leaves 1 and 3.
        EXPECT_EQ(db.TransactionDepth(), 2);
    }
    Add(3);
    outer.Commit();
    EXPECT_EQ(Values(), (std::vector<std::int64_t>{1, 3}));
    EXPECT_EQ(CommittedRows(), 2u);
}

TEST_F(SqliteTransaction, OuterRollbackUndoesCommittedInnerPart) {
    {
        SQLiteTransaction outer(db);
        // Declared after outer and so destroyed before it, which keeps the levels closing from the
        // inside out.
        SQLiteTransaction inner(db);
        Add(1);
        inner.Commit();
        EXPECT_EQ(CommittedRows(), 0u);
    }
    EXPECT_TRUE(Values().empty());
}

TEST_F(SqliteTransaction, ExplicitCallsNestTheSameWay) {
    db.BeginTransaction();
    Add(1);
    db.BeginTransaction();
    Add(2);
    // Ends the innermost level, taking 2 with it and leaving 1 pending. The next BeginTransaction
    // opens level 2 again for 3, so the first Commit below closes that level and the second one
    // writes 1 and 3 to the file.
    db.Rollback();
    db.BeginTransaction();
    Add(3);
    db.Commit();
    db.Commit();
    EXPECT_EQ(Values(), (std::vector<std::int64_t>{1, 3}));
    EXPECT_EQ(db.TransactionDepth(), 0);
}

TEST_F(SqliteTransaction, CommitOrRollbackWithoutTransactionIsMisuse) {
    EXPECT_THROW(db.Commit(), SQLiteException);
    EXPECT_THROW(db.Rollback(), SQLiteException);
    SQLiteTransaction transaction(db);
    transaction.Commit();
    EXPECT_THROW(transaction.Commit(), SQLiteException);
}

// Schema changes are part of a transaction too, which is what makes a table rebuild atomic.
TEST_F(SqliteTransaction, RolledBackRebuildLeavesTheOldTable) {
    db.CreateTable<GameResult>();
    GameResult row;
    row.money = 9;
    // Fills in row.id with the new key; the comparison at the end includes id, so it depends on
    // that.
    db.Insert(row);
    {
        SQLiteTransaction transaction(db);
        db.RenameTable("game_results", "Old_game_results");
        db.CreateTable<GameResult>();
        db.CopyRows("Old_game_results", GameResult::Schema());
        // The failed statement does not end the transaction; the rename, the new table and the
        // copied rows are undone when the scope closes without a commit.
        EXPECT_THROW(db.Execute("INSERT INTO no_such_table VALUES (1)"), SQLiteException);
    }
    EXPECT_FALSE(db.TableExists("Old_game_results"));
    EXPECT_EQ(db.Query<GameResult>("SELECT * FROM game_results"), std::vector<GameResult>{row});
}

TEST_F(SqliteTransaction, InsertAllStoresEveryRowOrNone) {
    db.CreateTable<GameResult>();
    // Default rows have id 0, which asks for a new key: the empty table gives out 1, 2 and 3,
    // written back into the vector.
    std::vector<GameResult> good(3);
    EXPECT_EQ(db.InsertAll(good), 3u);
    EXPECT_EQ(good[0].id, 1);
    EXPECT_EQ(good[2].id, 3);

    std::vector<GameResult> bad(3);
    bad[0].money = 1;
    bad[2].id = 2;  // taken: fails after the first two went in
    // Both the table and the caller's objects must be as before: three stored rows, bad[0] and
    // bad[1] with id 0 rather than keys of rows that do not exist, and bad[2] with the 2 its
    // caller chose.
    EXPECT_THROW(db.InsertAll(bad), SQLiteException);
    EXPECT_EQ(db.Query<GameResult>("SELECT * FROM game_results").size(), 3u);
    EXPECT_EQ(bad[0].id, 0);
    EXPECT_EQ(bad[1].id, 0);
    EXPECT_EQ(bad[2].id, 2);
    EXPECT_EQ(db.TransactionDepth(), 0);
}

TEST_F(SqliteTransaction, FailedInsertAllInsideATransactionKeepsTheOuterWork) {
    db.CreateTable<GameResult>();
    SQLiteTransaction outer(db);
    Add(1);
    std::vector<GameResult> bad(2);
    // The first row goes in and the second collides with it. Only the part done by InsertAll may
    // be undone, so the value 1 added earlier is still there to commit.
    bad[0].id = 5;
    bad[1].id = 5;
    EXPECT_THROW(db.InsertAll(bad), SQLiteException);
    outer.Commit();
    EXPECT_EQ(Values(), std::vector<std::int64_t>{1});
    EXPECT_TRUE(db.Query<GameResult>("SELECT * FROM game_results").empty());
}

// A full disk makes SQLite roll the whole transaction back itself, inner savepoints and all. The
// unit is over then: the owner hears of it at once, nothing the caller runs later in that unit is
// stored on its own, its commit fails, and the next transaction works as usual.
TEST(SqliteLostTransaction, ATransactionSQLiteRolledBackItselfTakesNoMoreWork) {
    // Pages that overflow the cache go to the database file in one mode and to the log in the
    // other, so running out of space is tried on both paths.
    for (const auto journal : {tessel::SQLiteJournal::Rollback, tessel::SQLiteJournal::WriteAhead}) {
        SCOPED_TRACE(journal == tessel::SQLiteJournal::Rollback ? "rollback journal" : "write-ahead log");
        testing_support::FullDisk disk;
        TempFolder folder;
        SQLiteConnection db(folder / "lost.db", SQLiteOpenMode::ReadWriteCreate);
        db.SetJournal(journal);
        db.Execute("CREATE TABLE t (v INTEGER, pad BLOB)");
        std::vector<TransactionEvent> events;
        // Level 1 is the outermost transaction; savepoint events are dropped, so the list shows
        // just its beginning and end.
        db.SetTransactionListener([&events](TransactionEvent event, int level) {
            if (level == 1) {
                events.push_back(event);
            }
        });
        db.Execute("INSERT INTO t VALUES (1, NULL)");
        const auto committed = [&] {
            SQLiteConnection other(folder / "lost.db", SQLiteOpenMode::ReadOnly);
            std::vector<std::int64_t> values;
            for (const auto& row : other.QueryRows("SELECT v FROM t ORDER BY v")) {
                values.push_back(row.Integer("v"));
            }
            return values;
        };
        {
            SQLiteTransaction outer(db);
            db.Execute("INSERT INTO t VALUES (2, NULL)");
            {
                SQLiteTransaction inner(db);
                disk.Fill(true);
                // More than SQLite's page cache holds, so it writes to the file part way.
                EXPECT_THROW(
                    {
                        for (int i = 0; i < 64; ++i) {
                            // 64 blobs of 65536 bytes come to 4 MiB. Which insert fails is not
                            // fixed, so the whole loop is inside the check.
                            db.Execute("INSERT INTO t VALUES (3, zeroblob(65536))");
                        }
                    },
                    SQLiteException);
            }
            // Room is made again first, so the refusals below come from the lost transaction and
            // not from a full disk.
            disk.Fill(false);
            EXPECT_EQ(events, (std::vector{TransactionEvent::Begun, TransactionEvent::RolledBack}))
                << "told when SQLite rolled back, not when the scopes close";
            // SQLite is outside any transaction by now and would commit this insert by itself,
            // leaving 4 in the file without 2.
            EXPECT_THROW(db.Execute("INSERT INTO t VALUES (4, NULL)"), SQLiteException);
            EXPECT_THROW(SQLiteTransaction another{db}, SQLiteException);
            EXPECT_THROW(outer.Commit(), SQLiteException);
        }
        EXPECT_EQ(db.TransactionDepth(), 0);
        EXPECT_EQ(committed(), std::vector<std::int64_t>{1});
        EXPECT_EQ(events.size(), 2u) << "one end of the transaction";

        SQLiteTransaction next(db);
        db.Execute("INSERT INTO t VALUES (5, NULL)");
        next.Commit();
        EXPECT_EQ(committed(), (std::vector<std::int64_t>{1, 5}));
    }
}

}  // namespace
