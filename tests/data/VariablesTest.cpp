/*
 * Runs the variable reads and writes of DataManager against a database and checks declared
 * defaults, caching, number and text conversion, name handling, save slots and failures. A test
 * starts a store, acts through GetVariable and SetVariable, and compares what the store answers
 * with what SQL run through Inspect() finds in the Variables table. The two views are kept apart
 * on purpose, since a caching store can answer without asking the database. Rows outlive a stop
 * and a new start within one test, and the tests of start-up behaviour depend on that.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <limits>
#include <ostream>
#include <string>
#include <vector>

#include "DataTestSupport.h"
#include "data/DataManager.h"
#include "data/DataManagerException.h"
#include "data/DataVariable.h"
#include "engine/core/Object.h"
#include "frame/Global.h"

namespace {

using data_test::DataFixture;

class VariablesTest : public DataFixture {
protected:
    DataManager& StartMetrics(bool caching,
                              std::vector<DataVariableInitializer> declared = DefaultDeclaration()) {
        // The lambda captures the parameters by reference, so it may run only while this call is
        // still in progress.
        return Start([&](DataManager& store, DatabaseFile&) {
            store.dataTypesNamespace = "MetricsTypes";
            store.enableDataCaching = caching;
            store.dataVariablesDeclaration = declared;
        });
    }
    // The loops over both caching modes call this for their first start too, so StopAll has to
    // work with nothing running. Callers go on with the reference returned here, not with the one
    // from before the stop.
    DataManager& Restart(bool caching, std::vector<DataVariableInitializer> declared = DefaultDeclaration()) {
        StopAll();
        return StartMetrics(caching, std::move(declared));
    }

    // Each entry is a name, a number and a text. The name with an apostrophe is there so that
    // start-up itself, and not only later calls, has to cope with a quote in a name.
    static std::vector<DataVariableInitializer> DefaultDeclaration() {
        return {{"money", 100, ""}, {"username", 0, "Player"}, {"it's", 3, ""}, {"sound", 1, ""}};
    }

    // How many rows of the Variables table carry the name, looked up behind the store.
    int64_t StoredRows(const std::string& name) {
        // count(*) gives one row even when nothing matches, so [0] exists and an absent name
        // counts as 0.
        return Inspect()->QueryRows("SELECT count(*) AS n FROM Variables WHERE name = ?", name)[0].Integer(
            "n");
    }
    // The name must have a row, because [0] is taken unchecked. The CAST makes SQLite hand back a
    // REAL even for a whole number; without it std::get<double> could meet an integer and throw.
    // Narrowing to float allows exact comparison with the store's own numbers.
    float StoredNumber(const std::string& name) {
        return static_cast<float>(std::get<double>(
            Inspect()
                ->QueryRows("SELECT CAST(number AS REAL) AS n FROM Variables WHERE name = ?", name)[0]
                .Value(0)));
    }

    // Catches DataManagerException alone, so an exception of an unrelated type still fails the
    // test. A call that raises nothing yields a text that matches no expected message and explains
    // the failure.
    template <class F>
    static std::string MessageOf(F&& call) {
        try {
            call();
        } catch (const DataManagerException& error) {
            return error.what();
        }
        return "(nothing raised)";
    }
};

TEST_F(VariablesTest, FirstStartWritesTheDeclaredDefaults) {
    DataManager& store = StartMetrics(false);

    EXPECT_FLOAT_EQ(store.GetVariable("money").number, 100);
    EXPECT_EQ(store.GetVariable("username").text, "Player");
    EXPECT_FLOAT_EQ(store.GetVariable("it's").number, 3);
    EXPECT_EQ(StoredRows("sound"), 1);
}

// The second start declares money as 100 again, yet the stored 250 stays and no second row
// appears: a default fills in a missing name and leaves an existing one alone.
TEST_F(VariablesTest, DeclaredDefaultIsAppliedOnlyOnce) {
    StartMetrics(false).SetVariable("money", 250);

    DataManager& again = Restart(false);

    EXPECT_FLOAT_EQ(again.GetVariable("money").number, 250);
    EXPECT_EQ(StoredRows("money"), 1);
}

TEST_F(VariablesTest, UndeclaredRowsAreDeletedAtTheNextStart) {
    DataManager& store = StartMetrics(false);
    store.SetVariable("stray", 1);
    // Adds a second row named stray with the number 2; the read below still gives the 1 written
    // first. Both rows must go at the next start, as must money_3, which looks like a save-slot
    // name but is not declared either.
    Inspect()->Execute("INSERT INTO Variables (name, number) VALUES ('stray', 2), ('money_3', 7)");
    EXPECT_FLOAT_EQ(store.GetVariable("stray").number, 1);

    DataManager& again = Restart(false);

    EXPECT_EQ(StoredRows("stray"), 0);
    EXPECT_EQ(StoredRows("money_3"), 0);
    EXPECT_EQ(MessageOf([&] { again.GetVariable("stray"); }), "Variable with name 'stray' is not exists");
    EXPECT_FLOAT_EQ(again.GetVariable("money").number, 100);
}

TEST_F(VariablesTest, ReadingAnUndeclaredNameOnAFreshDatabaseRaises) {
    DataManager& store = StartMetrics(true);
    EXPECT_EQ(MessageOf([&] { store.GetVariable("players_number"); }),
              "Variable with name 'players_number' is not exists");
}

TEST_F(VariablesTest, CachingStoreAnswersTheSecondReadFromItsCache) {
    DataManager& store = StartMetrics(true);
    EXPECT_FLOAT_EQ(store.GetVariable("money").number, 100);

    // Changed behind the store's back: only a store that asks the database sees it.
    Inspect()->Execute("UPDATE Variables SET number = 7 WHERE name = 'money'");

    EXPECT_FLOAT_EQ(store.GetVariable("money").number, 100);
    // Four variables are declared but one was read, so the cache fills by name and not with the
    // whole table.
    EXPECT_EQ(store.cache().at("Variables").size(), 1u);
}

TEST_F(VariablesTest, StoreWithoutCachingAsksTheDatabaseEveryTime) {
    DataManager& store = StartMetrics(false);
    EXPECT_FLOAT_EQ(store.GetVariable("money").number, 100);

    Inspect()->Execute("UPDATE Variables SET number = 7 WHERE name = 'money'");

    EXPECT_FLOAT_EQ(store.GetVariable("money").number, 7);
    EXPECT_FALSE(store.cache().contains("Variables"));
}

TEST_F(VariablesTest, CachingStoreQueriesANameOnceAndEveryWriteReachesTheDatabase) {
    struct Case {
        bool caching;
        int64_t laterRead;  // statements a read costs once the name was read or written
    };
    // The second pass works on the rows the first one left. The undeclared "fresh" is deleted by
    // the restart in between, so writing it costs a look-up and an INSERT in both passes.
    for (const Case& c : {Case{true, 0}, Case{false, 1}}) {
        SCOPED_TRACE(c.caching ? "caching" : "not caching");
        DataManager& store = Restart(c.caching);
        const tessel::SQLiteConnection& db = *store.sqlite();
        // Takes the difference of the connection's running counter, so statements run during
        // start-up do not count.
        auto cost = [&db](const std::function<void()>& call) {
            const int64_t before = db.StatementsRun();
            call();
            return db.StatementsRun() - before;
        };

        EXPECT_EQ(cost([&] { store.GetVariable("money"); }), 1);
        // With caching the record is now held and the read costs nothing; without it each read is
        // one more statement.
        EXPECT_EQ(cost([&] { store.GetVariable("money"); }), c.laterRead);
        // A look-up, then the UPDATE or the INSERT.
        EXPECT_EQ(cost([&] { store.SetVariable("money", 5); }), 2);
        EXPECT_EQ(cost([&] { store.SetVariable("fresh", 5); }), 2);
        // This name was never read before, only written, so a cost of 0 shows that a write also
        // puts the record into the cache.
        EXPECT_EQ(cost([&] { EXPECT_FLOAT_EQ(store.GetVariable("fresh").number, 5); }), c.laterRead);
    }
}

TEST_F(VariablesTest, ReadsHandOutCopies) {
    for (bool caching : {false, true}) {
        SCOPED_TRACE(caching ? "caching" : "not caching");
        DataManager& store = Restart(caching);
        DataVariable first = store.GetVariable("username");
        first.number = 99;
        first.text = "changed";

        // In the caching pass this read is answered from the cache, so a shared record would show
        // 99 and "changed" here.
        const DataVariable second = store.GetVariable("username");

        EXPECT_FLOAT_EQ(second.number, 0);
        EXPECT_EQ(second.text, "Player");
        EXPECT_EQ(second.id, 0);
        EXPECT_EQ(Inspect()->QueryRows("SELECT text FROM Variables WHERE name = 'username'")[0].Text("text"),
                  "Player");
    }
}

TEST_F(VariablesTest, WritesReplaceTheCachedRecordInPlace) {
    DataManager& store = StartMetrics(true);
    store.GetVariable("money");
    store.GetVariable("sound");
    store.SetVariable("money", 5);
    store.SetVariable("new_one", 1);

    std::vector<std::string> names;
    for (const auto& row : store.cache().at("Variables")) {
        // The cache holds rows by their base type; the cast relies on the "Variables" entry
        // containing nothing but DataVariable records.
        names.push_back(static_cast<const DataVariable&>(*row).name);
    }
    // The order matters: removing and re-adding money would give sound, money, new_one, and adding
    // without replacing would list money twice.
    EXPECT_EQ(names, (std::vector<std::string>{"money", "sound", "new_one"}));
    EXPECT_FLOAT_EQ(store.GetVariable("money").number, 5);
}

struct NumberCase {
    const char* label;
    double written;
    float expected;
};

// The case's name, so that the test's name reads as the case.
void PrintTo(const NumberCase& c, std::ostream* out) {
    *out << c.label;
}

class VariableNumbersTest : public VariablesTest, public ::testing::WithParamInterface<NumberCase> {};

// Compares with EXPECT_EQ because EXPECT_FLOAT_EQ accepts neighbouring floats and would hide a
// wrong rounding.
TEST_P(VariableNumbersTest, NumbersAreHeldAsSinglePrecisionFloats) {
    const NumberCase& c = GetParam();
    DataManager& store = StartMetrics(false);

    store.SetVariable("money", c.written);

    EXPECT_EQ(store.GetVariable("money").number, c.expected);
    EXPECT_EQ(StoredNumber("money"), c.expected);
}

// From 2^24 = 16777216 on, floats are 2 apart, so 16777217 lies halfway and goes to the even
// neighbour, 16777216. Near 123456789 they are 8 apart, and the nearest multiple of 8 is
// 123456792.
INSTANTIATE_TEST_SUITE_P(Values, VariableNumbersTest,
                         ::testing::Values(NumberCase{"whole", 42, 42.0f}, NumberCase{"negative", -5, -5.0f},
                                           NumberCase{"largest_exact", 16777216, 16777216.0f},
                                           NumberCase{"rounded_up_neighbour", 16777217, 16777216.0f},
                                           NumberCase{"large_rounded", 123456789, 123456792.0f},
                                           NumberCase{"fraction", 2.5, 2.5f},
                                           NumberCase{"inexact_fraction", 0.1, 0.1f}),
                         [](const ::testing::TestParamInfo<NumberCase>& info) {
                             // The label becomes part of the test's name, so it must be unique and
                             // made of letters, digits and underscores.
                             return std::string(info.param.label);
                         });

// A counter near 2^31 is held at the end of the range instead of wrapping to the other end.
TEST_F(VariablesTest, IntegersAreTruncatedAndHeldAtTheEndsOfTheRange) {
    DataManager& store = StartMetrics(false);
    // The fraction is cut towards zero, so -12.9 gives -12 and not -13. 3e9 lies beyond the
    // int32_t range and stops at its upper end, and NaN, which has no integer value, reads as 0.
    // The lowest value is spelled -2147483647 - 1 because 2147483648 by itself does not fit an
    // int.
    const struct {
        double written;
        int32_t read;
    } cases[] = {
        {12.9, 12},
        {-12.9, -12},
        {2147483647.0, 2147483647},  // held as the float 2^31
        {3e9, 2147483647},
        {-2147483648.0, -2147483647 - 1},
        {-3e9, -2147483647 - 1},
        {std::numeric_limits<double>::quiet_NaN(), 0},
    };
    for (const auto& c : cases) {
        store.SetVariable("money", c.written);
        EXPECT_EQ(store.GetVariable("money").Integer(), c.read) << c.written;
    }
}

TEST_F(VariablesTest, EveryNumericTypeAndBooleanWritesTheNumber) {
    DataManager& store = StartMetrics(false);

    // A 64-bit integer goes through the same float, so 16777217 comes back as 16777216.
    store.SetVariable("money", int64_t{16777217});
    EXPECT_EQ(store.GetVariable("money").number, 16777216.0f);
    // uint8_t is a character type to C++ but must count as a number here, while plain char is
    // refused as an unknown type.
    store.SetVariable("money", uint8_t{200});
    EXPECT_EQ(store.GetVariable("money").number, 200.0f);
    store.SetVariable("money", 1.75f);
    EXPECT_EQ(store.GetVariable("money").number, 1.75f);
    store.SetVariable("money", 3.5L);
    EXPECT_EQ(store.GetVariable("money").number, 3.5f);
    store.SetVariable("sound", false);
    EXPECT_EQ(store.GetVariable("sound").number, 0.0f);
    store.SetVariable("sound", true);
    EXPECT_EQ(store.GetVariable("sound").number, 1.0f);
    EXPECT_EQ(StoredNumber("sound"), 1.0f);
}

TEST_F(VariablesTest, TextWriteKeepsTheNumberAndNumberWriteKeepsTheText) {
    DataManager& store = StartMetrics(false);
    store.SetVariable("username", 12);
    store.SetVariable("username", std::string("Ann"));

    EXPECT_EQ(store.GetVariable("username").number, 12.0f);
    EXPECT_EQ(store.GetVariable("username").text, "Ann");

    // After this username holds 13 and still "Ann", while money takes a text and keeps its 100.
    // String literal, std::string and std::string_view all count as text.
    store.SetVariable("username", 13);
    store.SetVariable("money", "rich");
    store.SetVariable("money", std::string_view("richer"));

    EXPECT_EQ(store.GetVariable("username").text, "Ann");
    EXPECT_EQ(store.GetVariable("money").number, 100.0f);
    EXPECT_EQ(store.GetVariable("money").text, "richer");
}

TEST_F(VariablesTest, UnknownTypeOrAbsentTextRaisesAndWritesNothing) {
    DataManager& store = StartMetrics(false);
    // The static type is a text type, so only the null value can make this write fail.
    const char* absent = nullptr;

    EXPECT_EQ(MessageOf([&] { store.SetVariable("username", absent); }),
              "Unknown variable type 'char const*'");
    // rfind with position 0 tests for a prefix. Only the start of the type's name is compared,
    // since the rest of its spelling depends on the standard library.
    EXPECT_EQ(MessageOf([&] {
                  store.SetVariable("username", std::optional<std::string>());
              }).rfind("Unknown variable type 'std::optional<", 0),
              0u);
    EXPECT_EQ(MessageOf([&] {
                  store.SetVariable("fresh", std::vector<int>{1});
              }).rfind("Unknown variable type 'std::vector<int", 0),
              0u);
    EXPECT_EQ(MessageOf([&] { store.SetVariable("fresh", 'x'); }), "Unknown variable type 'char'");

    // The refused writes must leave the old text in place and must not have inserted a row first.
    EXPECT_EQ(store.GetVariable("username").text, "Player");
    EXPECT_EQ(StoredRows("fresh"), 0);
}

TEST_F(VariablesTest, TypedWriteOfAMissingNameInsertsOneRow) {
    DataManager& store = StartMetrics(true);
    store.SetVariable("round_wins", 2);
    store.SetVariable("round_wins", 3);

    EXPECT_EQ(StoredRows("round_wins"), 1);
    EXPECT_EQ(StoredNumber("round_wins"), 3.0f);
    // A row inserted by a number write has no text at all, which is not the same as an empty one.
    EXPECT_EQ(store.GetVariable("round_wins").text, std::nullopt);
}

TEST_F(VariablesTest, RecordFormWritesNumberAndTextWithAndWithoutCaching) {
    for (const bool caching : {false, true}) {
        SCOPED_TRACE(caching ? "caching" : "no caching");
        // save_state is not declared, so this restart deletes the row of the previous pass and the
        // first write below inserts again.
        DataManager& store = Restart(caching);
        DataVariable saved;
        saved.name = "save_state";
        saved.number = 4;
        saved.text = "[1,2,3]";

        store.SetVariable(saved, false);
        EXPECT_EQ(store.GetVariable("save_state").text, "[1,2,3]");
        saved.number = 5;
        // The record form replaces number and text together, so a missing text clears the stored
        // "[1,2,3]"; a typed number write would have kept it. With no text there is no node
        // either.
        saved.text.reset();
        store.SetVariable(DataVariable(saved), true);

        EXPECT_EQ(StoredRows("save_state"), 1);
        const DataVariable read = store.GetVariable("save_state");
        EXPECT_EQ(read.number, 5.0f);
        EXPECT_EQ(read.text, std::nullopt);
        EXPECT_FALSE(read.node.has_value());
    }
}

TEST_F(VariablesTest, NodeHoldsTheParsedTextAndABadTextStillReads) {
    DataManager& store = StartMetrics(false);
    store.SetVariable("money", "[3, 4]");
    store.SetVariable("username", "{not json");

    const DataVariable list = store.GetVariable("money");
    // Must be an ASSERT, because the next line dereferences the optional.
    ASSERT_TRUE(list.node.has_value());
    EXPECT_EQ(*list.node, nlohmann::json::array({3, 4}));

    // Text that does not parse as JSON is returned unchanged with an empty node, and the read does
    // not raise.
    const DataVariable bad = store.GetVariable("username");
    EXPECT_EQ(bad.text, "{not json");
    EXPECT_FALSE(bad.node.has_value());
}

TEST_F(VariablesTest, NamesAreBoundNeverWrittenIntoTheStatement) {
    DataManager& store = StartMetrics(false);
    EXPECT_FLOAT_EQ(store.GetVariable("it's").number, 3);

    store.SetVariable("it's", 8);
    EXPECT_FLOAT_EQ(store.GetVariable("it's").number, 8);
    EXPECT_EQ(StoredRows("it's"), 1);

    // Were the name pasted between quotes, this would match every row.
    EXPECT_EQ(MessageOf([&] { store.GetVariable("x' OR '1'='1"); }),
              "Variable with name 'x' OR '1'='1' is not exists");
    // The whole string is one name: finding exactly one row under it shows that the table still
    // exists and that nothing in the name was run as SQL.
    store.SetVariable("x'; DROP TABLE Variables; --", 1);
    EXPECT_EQ(StoredRows("x'; DROP TABLE Variables; --"), 1);
    DataVariable record;
    record.name = "it's";
    record.number = 9;
    record.text = "o'clock";
    store.SetVariable(record, false);
    EXPECT_EQ(StoredRows("it's"), 1);
    EXPECT_EQ(store.GetVariable("it's").text, "o'clock");
    store.SetVariable(record, false);
    EXPECT_EQ(StoredRows("it's"), 1);
    EXPECT_FLOAT_EQ(store.GetVariable("money").number, 100);

    // Start-up must match the stored "it's" to its declaration; otherwise the row would be deleted
    // or fall back to the declared 3.
    DataManager& again = Restart(false);
    EXPECT_FLOAT_EQ(again.GetVariable("it's").number, 9);
}

TEST_F(VariablesTest, FactoryIdAndDirectCallsUseTheNameAsGiven) {
    // With a save slot in use, so that a postfix would be appended if the rule were missing.
    tessel::Object::Create("Globals").AddComponent<Global>().SetFactoryNumber(2);
    // Plain and postfixed names are both declared with different numbers, so the value read tells
    // which row was used: money is 1 and money_2 is 10.
    DataManager& store = StartMetrics(
        false, {{"factory_id", 2, ""}, {"factory_id_2", 20, ""}, {"money", 1, ""}, {"money_2", 10, ""}});
    EXPECT_EQ(store.GetVariable("factory_id").number, 2.0f);
    // Passing true takes the name as it stands; factory_id needs no such flag.
    EXPECT_EQ(store.GetVariable("money", true).number, 1.0f);
    EXPECT_EQ(store.GetVariable("money").number, 10.0f) << "other reads do get the postfix";
}

TEST_F(VariablesTest, SaveSlotPostfixIsAppendedToReadAndRecordWriteNames) {
    tessel::Object::Create("Globals").AddComponent<Global>().SetFactoryNumber(3);
    DataManager& store = StartMetrics(false, {{"money", 1, ""}, {"money_3", 30, ""}, {"factory_id", 3, ""}});

    EXPECT_EQ(store.GetVariable("money").number, 30.0f);
    EXPECT_EQ(store.GetVariable("money", true).number, 1.0f);
    EXPECT_EQ(store.GetVariable("factory_id").number, 3.0f);

    DataVariable record;
    record.name = "money";
    record.number = 31;
    // With slot 3 the record form writes to money_3, while the typed form on the next line writes
    // to plain money. A plain GetVariable("money") after both would therefore give 31, not 2.
    store.SetVariable(record, false);
    store.SetVariable("money", 2);

    EXPECT_EQ(StoredNumber("money_3"), 31.0f);
    EXPECT_EQ(StoredNumber("money"), 2.0f);
}

TEST_F(VariablesTest, ReadOnlyStoreStillReadsAndWritesVariables) {
    // A normal start first creates the table and its rows, which the read-only start then finds.
    StartMetrics(false);
    StopAll();
    DataManager& store = Start([](DataManager& s, DatabaseFile&) {
        s.dataTypesNamespace = "MetricsTypes";
        s.isReadOnly = true;
        s.dataVariablesDeclaration = {{"other", 1, ""}};
    });

    store.SetVariable("money", 42);

    EXPECT_FLOAT_EQ(store.GetVariable("money").number, 42);
    EXPECT_EQ(StoredNumber("money"), 42.0f);
    // No reconciliation ran: the undeclared rows stay and the declared one was not added.
    EXPECT_EQ(StoredRows("sound"), 1);
    // Read-only turns off the start-up changes to the table, not SetVariable, which has just
    // stored 42.
    EXPECT_EQ(StoredRows("other"), 0);
}

TEST_F(VariablesTest, StoreWhoseFileWasClosedRaisesInsteadOfUsingTheOldConnection) {
    DataManager& store = StartMetrics(true);
    store.GetVariable("money");

    // Destroys only the component that holds the database; the store lives on and has to notice
    // that its connection is gone.
    tessel::DestroyImmediate(*store.GetComponent<DatabaseFile>());

    EXPECT_EQ(store.sqlite(), nullptr);
    EXPECT_EQ(MessageOf([&] { store.SetVariable("money", 1); }), "Database of 'Store' is not open");
    // Reads sound and not money, because money was cached above and might not need the database.
    EXPECT_EQ(MessageOf([&] { store.GetVariable("sound"); }), "Database of 'Store' is not open");
}

TEST_F(VariablesTest, WithoutDeclarationsAndTableEveryAccessRaises) {
    // With nothing declared, start-up creates no Variables table.
    DataManager& store = StartMetrics(true, {});

    EXPECT_FALSE(Inspect()->TableExists("Variables"));
    EXPECT_EQ(MessageOf([&] { store.GetVariable("money"); }), "Table Variables is not detected");
    EXPECT_EQ(MessageOf([&] { store.SetVariable("money", 1); }), "Table Variables is not detected");
    EXPECT_EQ(MessageOf([&] { store.SetVariable(DataVariable{}, false); }),
              "Table Variables is not detected");
    // The failed writes must not have created the table on the way.
    EXPECT_FALSE(Inspect()->TableExists("Variables"));
}

}  // namespace
