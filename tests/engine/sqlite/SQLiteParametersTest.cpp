/*
 * Checks that values handed to a connection call reach SQLite as bound parameters rather than as
 * statement text. A fixture gives each test its own database file, and its helper sends a value
 * through a SELECT so that SQLite itself reports the storage class it received. The other tests
 * bind into real tables to check argument order, quoted text, a wrong number of arguments and a
 * text holding two statements. The refusal tests then read the table back, because an error alone
 * would not prove that nothing was stored.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <optional>
#include <string>

#include "SqliteTestSupport.h"
#include "engine/sqlite/SQLiteConnection.h"
#include "engine/sqlite/SQLiteException.h"

namespace {

using sqlite_test::TempFolder;
using tessel::SQLiteConnection;
using tessel::SQLiteException;
using tessel::SQLiteOpenMode;
using tessel::SQLiteResult;
using tessel::SQLiteValue;

class SqliteParams : public ::testing::Test {
protected:
    // Must stay declared before db: members are built in this order and destroyed in reverse, so
    // the folder exists when the database is created and outlives the connection.
    TempFolder folder;
    SQLiteConnection db{folder / "params.db", SQLiteOpenMode::ReadWriteCreate};

    // The parameter as SQLite received it: its storage class and its value.
    template <class T>
    std::pair<std::string, SQLiteValue> RoundTrip(const T& value) {
        // Both uses of ?1 name the same parameter, so one bound argument fills both columns.
        const auto rows = db.QueryRows("SELECT typeof(?1) AS type, ?1 AS value", value);
        return {rows.at(0).Text("type"), *rows.at(0).Find("value")};
    }
};

TEST_F(SqliteParams, EachKindIsBoundAsItsStorageClass) {
    using Int = std::int64_t;
    EXPECT_EQ(RoundTrip(42), std::make_pair(std::string("integer"), SQLiteValue(Int{42})));
    EXPECT_EQ(RoundTrip(std::numeric_limits<Int>::max()),
              std::make_pair(std::string("integer"), SQLiteValue(std::numeric_limits<Int>::max())));
    EXPECT_EQ(RoundTrip(-7LL), std::make_pair(std::string("integer"), SQLiteValue(Int{-7})));
    EXPECT_EQ(RoundTrip(true), std::make_pair(std::string("integer"), SQLiteValue(Int{1})));
    // 0.1f is not 0.1: widened to double it is about 0.10000000149, so the expected value has to
    // start from the float as well.
    EXPECT_EQ(RoundTrip(0.1f), std::make_pair(std::string("real"), SQLiteValue(static_cast<double>(0.1f))));
    EXPECT_EQ(RoundTrip(2.75), std::make_pair(std::string("real"), SQLiteValue(2.75)));
    EXPECT_EQ(RoundTrip("it's \"quoted\""),
              std::make_pair(std::string("text"), SQLiteValue(std::string("it's \"quoted\""))));
    EXPECT_EQ(RoundTrip(std::string_view("view")),
              std::make_pair(std::string("text"), SQLiteValue(std::string("view"))));
    // The length 3 keeps the zero byte and the b after it; a binding that stopped at the first
    // zero byte would give back just a.
    EXPECT_EQ(RoundTrip(std::string("a\0b", 3)),
              std::make_pair(std::string("text"), SQLiteValue(std::string("a\0b", 3))));
    EXPECT_EQ(RoundTrip(nullptr), std::make_pair(std::string("null"), SQLiteValue(nullptr)));
    EXPECT_EQ(RoundTrip(std::nullopt), std::make_pair(std::string("null"), SQLiteValue(nullptr)));
    EXPECT_EQ(RoundTrip(std::optional<std::string>()),
              std::make_pair(std::string("null"), SQLiteValue(nullptr)));
    EXPECT_EQ(RoundTrip(std::optional<int>(5)), std::make_pair(std::string("integer"), SQLiteValue(Int{5})));
    EXPECT_EQ(RoundTrip(static_cast<const char*>(nullptr)),
              std::make_pair(std::string("null"), SQLiteValue(nullptr)));
}

TEST_F(SqliteParams, PositionalParametersBindInOrder) {
    db.Execute("CREATE TABLE t (a INTEGER, b TEXT, c REAL)");
    db.Execute("INSERT INTO t (a, b, c) VALUES (?, ?, ?)", 1, "one", 1.5);
    // The column list is reversed here, so 2.5 must land in c and 2 in a: arguments follow the
    // question marks, not the table's column order.
    db.Execute("INSERT INTO t (c, b, a) VALUES (?, ?, ?)", 2.5, "two", 2);

    const auto rows = db.QueryRows("SELECT a, b, c FROM t WHERE a > ? ORDER BY a", 0);
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[1].Integer("a"), 2);
    EXPECT_EQ(rows[1].Text("b"), "two");
    EXPECT_EQ(*rows[1].Find("c"), SQLiteValue(2.5));
}

// A text that would break a statement written by hand is only ever a value.
TEST_F(SqliteParams, TextWithQuotesIsAValueNotSql) {
    const std::string hostile = "x'; DROP TABLE t; --\"";
    db.Execute("CREATE TABLE t (name TEXT)");
    db.Execute("INSERT INTO t (name) VALUES (?)", hostile);

    const auto rows = db.QueryRows("SELECT name FROM t WHERE name = ?", hostile);
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].Text("name"), hostile);
    EXPECT_TRUE(db.TableExists("t"));
}

TEST_F(SqliteParams, WrongParameterCountIsRefused) {
    db.Execute("CREATE TABLE t (a INTEGER, b INTEGER)");
    // One too few and one too many. SQLite alone treats an unbound parameter as null, so a short
    // call has to be refused by the connection.
    for (int given : {1, 3}) {
        try {
            if (given == 1) {
                db.Execute("INSERT INTO t VALUES (?, ?)", 1);
            } else {
                db.Execute("INSERT INTO t VALUES (?, ?)", 1, 2, 3);
            }
            FAIL() << given << " parameters were accepted";
        } catch (const SQLiteException& error) {
            EXPECT_EQ(error.Code(), SQLiteResult::Misuse);
            EXPECT_EQ(std::string(error.what()),
                      "statement takes 2 parameters, " + std::to_string(given) + " given");
        }
    }
    EXPECT_TRUE(db.QueryRows("SELECT * FROM t").empty());
}

TEST_F(SqliteParams, SecondStatementIsRefusedAndNothingRuns) {
    db.Execute("CREATE TABLE t (a INTEGER)");
    // The empty table shows that the text is refused before its first INSERT runs, not after 1 has
    // been stored.
    EXPECT_THROW(db.Execute("INSERT INTO t VALUES (1); INSERT INTO t VALUES (2)"), SQLiteException);
    EXPECT_TRUE(db.QueryRows("SELECT * FROM t").empty());
    // Trailing blanks, semicolons and comments are not a second statement.
    db.Execute("INSERT INTO t VALUES (3);  -- done\n");
    EXPECT_EQ(db.QueryRows("SELECT * FROM t").size(), 1u);
}

}  // namespace
