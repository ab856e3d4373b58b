/*
 * Checks that failures reach the caller as SQLiteException with SQLite's own wording and result
 * code. Statement errors are compared with what the plain C API says for the same SQL on an equal
 * database, so the expected text follows the SQLite library in use. Open errors also carry the
 * file path, and the tests confirm that a refused file is neither changed nor created. Both groups
 * are parameterised, with a few single tests for fixed messages and an empty file.
 */
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <string>

#include "SqliteTestSupport.h"
#include "engine/sqlite/SQLiteConnection.h"
#include "engine/sqlite/SQLiteException.h"

namespace {

using sqlite_test::GameResult;
using sqlite_test::TempFolder;
using tessel::SQLiteConnection;
using tessel::SQLiteException;
using tessel::SQLiteOpenMode;
using tessel::SQLiteResult;

// What SQLite itself says for the statement, asked without the access layer.
std::string RawSqliteMessage(const std::filesystem::path& file, const char* setup, const char* sql) {
    sqlite3* db = nullptr;
    sqlite3_open(file.c_str(), &db);
    sqlite3_exec(db, setup, nullptr, nullptr, nullptr);
    sqlite3_exec(db, sql, nullptr, nullptr, nullptr);
    // The text belongs to the connection and may not be used after it is closed, so it is copied
    // into a string first. It describes the most recent call, which is why the tested statement
    // has to run last.
    std::string message = sqlite3_errmsg(db);
    sqlite3_close(db);
    return message;
}

// One faulty statement and the result code expected for it. The message is not listed, because it
// is fetched from SQLite at run time.
struct StatementErrorCase {
    const char* name;
    const char* sql;
    SQLiteResult code;
};

std::ostream& operator<<(std::ostream& out, const StatementErrorCase& c) {
    return out << c.name;
}

class SqliteErrors : public ::testing::TestWithParam<StatementErrorCase> {};

// Gives the raw database the same table and row that the test creates through the access layer.
// The two must stay alike, since constraint messages name the table and column.
constexpr const char* kSetup =
    "CREATE TABLE game_results (id INTEGER PRIMARY KEY, money INTEGER NOT NULL);"
    "INSERT INTO game_results VALUES (1, 10);";

TEST_P(SqliteErrors, SqliteMessagePassesThroughUnchanged) {
    TempFolder folder;
    // The raw run gets its own file, so nothing it does can affect the statement run through the
    // layer.
    const std::string expected = RawSqliteMessage(folder / "raw.db", kSetup, GetParam().sql);
    SQLiteConnection db(folder / "layer.db", SQLiteOpenMode::ReadWriteCreate);
    db.Execute("CREATE TABLE game_results (id INTEGER PRIMARY KEY, money INTEGER NOT NULL)");
    db.Execute("INSERT INTO game_results VALUES (1, 10)");
    try {
        db.Execute(GetParam().sql);
        FAIL() << "statement did not fail";
    } catch (const SQLiteException& error) {
        EXPECT_EQ(std::string(error.what()), expected);
        EXPECT_EQ(error.Message(), expected);
        EXPECT_EQ(error.Code(), GetParam().code);
        // The path is filled in for failures to open a file; for a failed statement it stays
        // empty, and what() is then the bare message.
        EXPECT_TRUE(error.Path().empty());
    }
}

INSTANTIATE_TEST_SUITE_P(
    Statements, SqliteErrors,
    ::testing::Values(
        StatementErrorCase{"NoSuchTable", "SELECT * FROM missing_table", SQLiteResult::Error},
        StatementErrorCase{"Syntax", "SELEC 1", SQLiteResult::Error},
        StatementErrorCase{"Unique", "INSERT INTO game_results VALUES (1, 5)", SQLiteResult::Constraint},
        StatementErrorCase{"NotNull", "INSERT INTO game_results VALUES (2, NULL)", SQLiteResult::Constraint}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(SqliteErrorsOnRows, RowOperationFailureCarriesSqliteText) {
    TempFolder folder;
    SQLiteConnection db(folder / "rows.db", SQLiteOpenMode::ReadWriteCreate);
    db.CreateTable<GameResult>();
    GameResult row;
    // An id set by the caller is kept on insert, so inserting the same row again uses key 3 twice
    // and breaks the primary key.
    row.id = 3;
    db.Insert(row);
    try {
        db.Insert(row);
        FAIL() << "duplicate key inserted";
    } catch (const SQLiteException& error) {
        EXPECT_EQ(std::string(error.what()), "UNIQUE constraint failed: game_results.id");
        EXPECT_EQ(error.Code(), SQLiteResult::Constraint);
    }
}

// A file to open, the mode to open it in and the code expected. Null content means that the file
// is not created, which is different from an empty file.
struct OpenFailureCase {
    const char* name;
    const char* content;  // nullptr: no file at all
    SQLiteOpenMode mode;
    SQLiteResult code;
};

std::ostream& operator<<(std::ostream& out, const OpenFailureCase& c) {
    return out << c.name;
}

class SqliteOpenFailure : public ::testing::TestWithParam<OpenFailureCase> {};

TEST_P(SqliteOpenFailure, NamesTheFileAndLeavesItAlone) {
    TempFolder folder;
    const std::filesystem::path file = folder / "metrics.bytes";
    if (GetParam().content != nullptr) {
        sqlite_test::WriteFile(file, GetParam().content);
    }
    try {
        // SQLite does not read a file's header when it opens it, only on first use. For bad
        // content to be reported here, the constructor itself has to make SQLite look at the file.
        SQLiteConnection db(file, GetParam().mode);
        FAIL() << "opened a file that is no database";
    } catch (const SQLiteException& error) {
        EXPECT_EQ(error.Code(), GetParam().code);
        EXPECT_EQ(error.Path(), file.string());
        // For open failures what() is the message, a colon with a space, and the path, while
        // Message() keeps SQLite's text alone.
        EXPECT_EQ(std::string(error.what()), error.Message() + ": " + file.string());
        // Bad content counts as damage, but a missing file does not, so a caller can tell the two
        // apart without comparing codes.
        EXPECT_EQ(error.IsDamagedFile(), GetParam().code == SQLiteResult::NotADatabase);
    }
    if (GetParam().content != nullptr) {
        // Even when opened for writing, a file that is no database must keep its exact bytes, as
        // it may be something the user wants.
        EXPECT_EQ(sqlite_test::ReadFile(file), GetParam().content);
    } else {
        EXPECT_FALSE(std::filesystem::exists(file));
    }
}

// The two text files differ in mode, and the second nearly matches SQLite's real header, which
// says format 3. The missing files use the two modes that may not create one, so opening them has
// to fail.
INSTANTIATE_TEST_SUITE_P(
    Files, SqliteOpenFailure,
    ::testing::Values(
        OpenFailureCase{"TextFile",
                        "this is not a database, just some text that is long enough "
                        "to fill a header of a hundred bytes or so, and then some more.",
                        SQLiteOpenMode::ReadWriteCreate, SQLiteResult::NotADatabase},
        OpenFailureCase{"TextFileReadOnly", "SQLite format 2\nnot really", SQLiteOpenMode::ReadOnly,
                        SQLiteResult::NotADatabase},
        OpenFailureCase{"MissingReadOnly", nullptr, SQLiteOpenMode::ReadOnly, SQLiteResult::CannotOpen},
        OpenFailureCase{"MissingReadWrite", nullptr, SQLiteOpenMode::ReadWrite, SQLiteResult::CannotOpen}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(SqliteOpen, NotADatabaseMessageIsSqlitesOwn) {
    TempFolder folder;
    const std::filesystem::path file = folder / "bad.db";
    // 512 bytes is the smallest page size SQLite allows, so the content is long enough to hold a
    // full header and is rejected for what it says.
    sqlite_test::WriteFile(file, std::string(512, 'x'));
    try {
        SQLiteConnection db(file, SQLiteOpenMode::ReadWriteCreate);
        FAIL() << "opened a file that is no database";
    } catch (const SQLiteException& error) {
        EXPECT_EQ(error.Message(), "file is not a database");
        EXPECT_EQ(std::string(error.what()), "file is not a database: " + file.string());
    }
}

TEST(SqliteOpen, EmptyFileIsANewDatabase) {
    TempFolder folder;
    const std::filesystem::path file = folder / "empty.db";
    sqlite_test::WriteFile(file, "");
    // ReadWrite may not create a file, but this one exists. SQLite treats zero bytes as a database
    // without tables, so opening succeeds and the first table can be added.
    SQLiteConnection db(file, SQLiteOpenMode::ReadWrite);
    db.CreateTable<GameResult>();
    EXPECT_TRUE(db.TableExists("game_results"));
}

}  // namespace
