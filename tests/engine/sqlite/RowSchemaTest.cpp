#include "engine/sqlite/RowSchema.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "SqliteTestSupport.h"
#include "engine/sqlite/SQLiteConnection.h"

namespace {

using sqlite_test::GameResult;
using sqlite_test::RoundLog;
using sqlite_test::TempFolder;
using sqlite_test::Variable;
using tessel::ColumnKind;
using tessel::KeyPolicy;
using tessel::RowSchema;
using tessel::SQLiteConnection;
using tessel::SQLiteOpenMode;

// One column as SQLite reports it. The defaulted comparison and the stream operator below let
// GoogleTest compare whole tables and print readable differences.
struct PragmaColumn {
    std::string name;
    std::string type;
    int pk;
    bool operator==(const PragmaColumn&) const = default;
};

std::ostream& operator<<(std::ostream& out, const PragmaColumn& column) {
    return out << column.name << ' ' << column.type << " pk=" << column.pk;
}

std::vector<PragmaColumn> TableInfo(SQLiteConnection& db, const std::string& table) {
    std::vector<PragmaColumn> columns;
    for (const auto& row :
         db.QueryRows("PRAGMA table_info(" + SQLiteConnection::QuoteIdentifier(table) + ")")) {
        columns.push_back({row.Text("name"), row.Text("type"), static_cast<int>(row.Integer("pk"))});
    }
    return columns;
}

class SqliteSchema : public ::testing::Test {
protected:
    TempFolder folder;
    SQLiteConnection db{folder / "schema.db", SQLiteOpenMode::ReadWriteCreate};
};

TEST_F(SqliteSchema, CreatedTableMatchesTheTableInfoPragma) {
    db.CreateTable<GameResult>();
    db.CreateTable<RoundLog>();
    db.CreateTable<Variable>();

    EXPECT_EQ(TableInfo(db, "game_results"), (std::vector<PragmaColumn>{{"id", "INTEGER", 1},
                                                                        {"duration", "INTEGER", 0},
                                                                        {"datetime", "TEXT", 0},
                                                                        {"rounds", "INTEGER", 0},
                                                                        {"money", "INTEGER", 0},
                                                                        {"is_win", "INTEGER", 0}}));
    EXPECT_EQ(
        TableInfo(db, "achievements_log"),
        (std::vector<PragmaColumn>{
            {"id", "INTEGER", 1}, {"game_id", "INTEGER", 0}, {"date", "INTEGER", 0}, {"share", "REAL", 0}}));
    EXPECT_EQ(TableInfo(db, "Variables"),
              (std::vector<PragmaColumn>{
                  {"id", "INTEGER", 1}, {"name", "TEXT", 0}, {"number", "INTEGER", 0}, {"text", "TEXT", 0}}));
}

TEST_F(SqliteSchema, OnlyAutoIncrementKeysUseTheSequenceTable) {
    db.CreateTable<GameResult>();
    // SQLite makes sqlite_sequence itself when the first AUTOINCREMENT table is created, so its
    // absence here shows that the game_results key was declared without that keyword.
    EXPECT_FALSE(db.TableExists("sqlite_sequence"));
    db.CreateTable<Variable>();
    EXPECT_TRUE(db.TableExists("sqlite_sequence"));
    const auto sql = db.QueryRows("SELECT sql FROM sqlite_master WHERE name = 'Variables'");
    ASSERT_EQ(sql.size(), 1u);
    EXPECT_NE(sql[0].Text("sql").find("AUTOINCREMENT"), std::string::npos);
}

TEST_F(SqliteSchema, CreatingAnExistingTableKeepsItsRows) {
    db.CreateTable<GameResult>();
    GameResult row;
    row.money = 3;
    db.Insert(row);
    // With a row already stored, a second CreateTable must neither fail nor start an empty table.
    db.CreateTable<GameResult>();
    EXPECT_EQ(db.Query<GameResult>("SELECT * FROM game_results").size(), 1u);
}

// Names are quoted wherever they reach SQL, so any text is a usable name.
struct OddRow {
    int key = 0;
    std::string value;
    int select = 0;
    static const RowSchema<OddRow>& Schema() {
        // Unquoted, the semicolon in this name would end the statement and drop table x, which is
        // why the test using this type creates such a table and looks for it at the end.
        static const auto schema = RowSchema<OddRow>("odd \"table\"; DROP TABLE x")
                                       .Key("my \"key\"", &OddRow::key)
                                       .Column("va'lue", &OddRow::value)
                                       .Column("select", &OddRow::select);
        return schema;
    }
};

TEST_F(SqliteSchema, NamesWithQuotesAndKeywordsWorkEverywhere) {
    db.Execute("CREATE TABLE x (a INTEGER)");
    db.CreateTable<OddRow>();
    OddRow row;
    row.value = "v";
    row.select = 4;
    db.Insert(row);
    // The generated key is written back to the row, and the Update and Delete below need it to
    // find that row through the oddly named key column.
    EXPECT_EQ(row.key, 1);
    row.value = "w";
    EXPECT_EQ(db.Update(row), 1);

    const auto read =
        db.Query<OddRow>("SELECT * FROM " + SQLiteConnection::QuoteIdentifier(OddRow::Schema().TableName()));
    ASSERT_EQ(read.size(), 1u);
    EXPECT_EQ(read[0].value, "w");
    EXPECT_EQ(read[0].select, 4);
    EXPECT_EQ(db.Delete(row), 1);
    EXPECT_TRUE(db.TableExists("x"));
    EXPECT_EQ(db.TableColumnNames(OddRow::Schema().TableName()),
              (std::vector<std::string>{"my \"key\"", "va'lue", "select"}));
}

TEST(SqliteQuoting, IdentifierIsQuotedWithInnerQuotesDoubled) {
    // An identifier is wrapped in double quotes and each inner double quote is doubled, so a\"b
    // becomes \"a\"\"b\". A single quote needs no change, and an empty name still gives a pair of
    // quotes.
    const std::pair<std::string, std::string> cases[] = {
        {"game_results", "\"game_results\""},
        {"a\"b", "\"a\"\"b\""},
        {"\"", "\"\"\"\""},
        {"it's", "\"it's\""},
        {"", "\"\""},
    };
    for (const auto& [name, quoted] : cases) {
        EXPECT_EQ(SQLiteConnection::QuoteIdentifier(name), quoted) << name;
    }
    // The explicit length 3 keeps the zero character inside the string; built from the literal
    // alone, it would stop after the first letter. SQL text would end at that character, so the
    // name is refused.
    EXPECT_THROW(SQLiteConnection::QuoteIdentifier(std::string("a\0b", 3)), tessel::SQLiteException);
}

// A bare struct with no Schema function, so the test can attempt faulty definitions directly. It
// has enough int members to point repeated columns at different fields.
struct Plain {
    int id = 0;
    int a = 0;
    int b = 0;
};

TEST(SqliteSchemaBuild, RejectsRepeatedColumnsAndSecondKeys) {
    // SQLite compares column names without regard to case, so a and A would clash in one table
    // even though they map to different members.
    EXPECT_THROW(RowSchema<Plain>("p").Column("a", &Plain::a).Column("A", &Plain::b), std::logic_error);
    EXPECT_THROW(RowSchema<Plain>("p").Key("id", &Plain::id).Key("a", &Plain::a), std::logic_error);
    EXPECT_THROW(RowSchema<Plain>("p").Column("", &Plain::a), std::logic_error);
    // An empty table name is refused on construction, before any column is added.
    EXPECT_THROW(RowSchema<Plain>(""), std::logic_error);
}

TEST(SqliteSchemaBuild, DescribesColumnsInOrderWithTheirKinds) {
    const auto& schema = Variable::Schema();
    EXPECT_EQ(schema.TableName(), "Variables");
    ASSERT_EQ(schema.Columns().size(), 4u);
    EXPECT_EQ(schema.KeyIndex(), 0u);
    EXPECT_EQ(schema.Policy(), KeyPolicy::AutoIncrement);
    EXPECT_EQ(schema.Columns()[2].name, "number");
    EXPECT_EQ(schema.Columns()[2].kind, ColumnKind::Integer);
    EXPECT_EQ(schema.Columns()[3].kind, ColumnKind::Text);
    EXPECT_EQ(RoundLog::Schema().Columns()[3].kind, ColumnKind::Real);
    // Lookup ignores case and gives the position in declaration order, counted from 0: number
    // comes after id and name, so it is 2. An unknown name gives nullopt, not an error.
    EXPECT_EQ(schema.IndexOf("NUMBER"), 2u);
    EXPECT_EQ(schema.IndexOf("missing"), std::nullopt);
}

// Members inherited from a base class can be described too.
struct BaseWithId {
    int id = 0;
};
struct Derived : BaseWithId {
    std::string label;
    static const RowSchema<Derived>& Schema() {
        static const auto schema =
            RowSchema<Derived>("derived").Key("id", &Derived::id).Column("label", &Derived::label);
        return schema;
    }
};

TEST_F(SqliteSchema, InheritedKeyMemberIsReadAndWritten) {
    db.CreateTable<Derived>();
    Derived row;
    row.label = "x";
    db.Insert(row);
    // The generated key went through the inherited member pointer on its way back into the row;
    // the query below uses the same pointer in the reading direction.
    EXPECT_EQ(row.id, 1);
    const auto read = db.QueryFirst<Derived>("SELECT * FROM derived");
    ASSERT_TRUE(read.has_value());
    EXPECT_EQ(read->id, 1);
    EXPECT_EQ(read->label, "x");
}

}  // namespace
