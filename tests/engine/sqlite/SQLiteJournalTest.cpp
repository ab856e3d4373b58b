#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "SqliteTestSupport.h"
#include "engine/sqlite/SQLiteConnection.h"

namespace {

using sqlite_test::GameResult;
using sqlite_test::TempFolder;
using tessel::SQLiteConnection;
using tessel::SQLiteJournal;
using tessel::SQLiteOpenMode;

namespace fs = std::filesystem;

GameResult Result(int money) {
    GameResult row;
    row.money = money;
    return row;
}

// A write-ahead file: other connections see its commits, leaving the log waits for the file to be
// alone, and then the file is a plain one again with no log beside it.
TEST(SqliteJournal, WriteAheadLogIsLeftOnlyWhenTheFileIsAlone) {
    TempFolder folder;
    const fs::path path = folder / "log.db";
    SQLiteConnection db(path, SQLiteOpenMode::ReadWriteCreate);
    EXPECT_EQ(db.Journal(), SQLiteJournal::Rollback);
    ASSERT_EQ(db.SetJournal(SQLiteJournal::WriteAhead), SQLiteJournal::WriteAhead);
    db.CreateTable<GameResult>();
    GameResult row = Result(5);
    db.Insert(row);
    EXPECT_TRUE(fs::exists(fs::path(path.string() + "-wal")));
    {
        SQLiteConnection other(path, SQLiteOpenMode::ReadWrite);
        EXPECT_EQ(other.Query<GameResult>("SELECT * FROM game_results").size(), 1u);
        EXPECT_EQ(db.SetJournal(SQLiteJournal::Rollback), SQLiteJournal::WriteAhead) << "not alone";
    }
    EXPECT_EQ(db.SetJournal(SQLiteJournal::Rollback), SQLiteJournal::Rollback);
    EXPECT_FALSE(fs::exists(fs::path(path.string() + "-wal")));
    EXPECT_FALSE(fs::exists(fs::path(path.string() + "-shm")));
    EXPECT_EQ(db.Query<GameResult>("SELECT * FROM game_results").size(), 1u);

    SQLiteConnection reader(path, SQLiteOpenMode::ReadOnly);
    EXPECT_EQ(reader.SetJournal(SQLiteJournal::WriteAhead), SQLiteJournal::Rollback);
}

// A process killed after its commits, before any close or sync: the next open finds every one.
TEST(SqliteJournal, AKilledProcessLosesNoCommitOfItsWriteAheadLog) {
    TempFolder folder;
    const fs::path path = folder / "killed.db";
    {
        SQLiteConnection db(path, SQLiteOpenMode::ReadWriteCreate);
        db.CreateTable<GameResult>();
    }
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        SQLiteConnection db(path, SQLiteOpenMode::ReadWrite);
        db.SetJournal(SQLiteJournal::WriteAhead);
        for (int money = 1; money <= 3; ++money) {
            GameResult row = Result(money);
            db.Insert(row);
        }
        db.BeginTransaction();
        GameResult unfinished = Result(99);
        db.Insert(unfinished);
        _exit(0);  // no destructor, no close, no checkpoint
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    ASSERT_TRUE(fs::exists(fs::path(path.string() + "-wal")));

    SQLiteConnection db(path, SQLiteOpenMode::ReadWrite);
    std::vector<int> money;
    for (const GameResult& row : db.Query<GameResult>("SELECT * FROM game_results ORDER BY id")) {
        money.push_back(row.money);
    }
    EXPECT_EQ(money, (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(db.QueryRows("PRAGMA integrity_check")[0].Text("integrity_check"), "ok");
}

// Kept statements: one left after its first row holds no lock on the file, the same text run
// again inside its own callback gets a statement of its own, and texts beyond the kept number
// still run.
TEST(SqliteKeptStatements, AKeptStatementHoldsNothingBetweenUsesAndMayBeRunInsideItself) {
    TempFolder folder;
    const fs::path path = folder / "kept.db";
    SQLiteConnection db(path, SQLiteOpenMode::ReadWriteCreate);
    db.CreateTable<GameResult>();
    for (int money = 1; money <= 3; ++money) {
        GameResult row = Result(money);
        db.Insert(row);
    }
    const std::string select = "SELECT * FROM game_results WHERE money >= ? ORDER BY money";
    ASSERT_TRUE(db.QueryFirst<GameResult>(select, 1));

    SQLiteConnection other(path, SQLiteOpenMode::ReadWrite);
    GameResult written = Result(4);
    EXPECT_NO_THROW(other.Insert(written)) << "the first row's read still holds the file";

    std::vector<std::string> pairs;
    db.ForEachRow(select, std::vector<tessel::SQLiteValue>{std::int64_t{3}},
                  [&](const tessel::SQLiteRowReader& outer) {
                      const std::int64_t money = outer.Integer(4);
                      for (const GameResult& inner : db.Query<GameResult>(select, money)) {
                          pairs.push_back(std::to_string(money) + ":" + std::to_string(inner.money));
                      }
                      return true;
                  });
    EXPECT_EQ(pairs, (std::vector<std::string>{"3:3", "3:4", "4:4"}));

    for (std::size_t n = 0; n < SQLiteConnection::kKeptStatements + 8; ++n) {
        const auto rows = db.QueryRows("SELECT " + std::to_string(n) + " AS n");
        ASSERT_EQ(rows.size(), 1u);
        EXPECT_EQ(rows[0].Integer("n"), static_cast<std::int64_t>(n));
    }
    EXPECT_EQ(db.Query<GameResult>(select, 4).size(), 1u);
}

}  // namespace
