/*
 * Drives a DataManager over an SQLite file and checks each behaviour from two sides: what the
 * store answers and what the file holds. A case starts a store through the fixture, which hands it
 * to a callback for its settings, then writes rows and compares return values, row objects and raw
 * queries made through Inspect(). Cases run with and without caching where the outcome must match;
 * those about shared row objects and rollback run with caching on. Where data must survive a
 * restart, StopAll() comes before a second start on the same file.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "DataTestSupport.h"
#include "data/DataManager.h"
#include "data/DataManagerException.h"
#include "data/L10nTypes/Bot_groups.h"
#include "data/L10nTypes/Generic.h"
#include "data/MetricsTypes/achievements_log.h"
#include "data/MetricsTypes/game_results.h"

namespace {

using data_test::DataFixture;
using MetricsTypes::achievements_log;
using MetricsTypes::game_results;

// Money comes first and the id second, so Result(3, 10) is money 3 under id 10. An id of 0 means
// the row has none yet and the store is to number it. The row is shared because the store writes
// the assigned id back into the caller's object.
std::shared_ptr<game_results> Result(int32_t money, int32_t id = 0) {
    auto row = std::make_shared<game_results>();
    row->id = id;
    row->money = money;
    row->datetime = "2024-05-01 10:00:00";
    return row;
}

// Turns a refusal into its text so that it can be compared in one line. An exception of an
// unrelated type passes through and fails the test.
std::string MessageOf(const std::function<void()>& call) {
    try {
        call();
    } catch (const DataManagerException& error) {
        return error.what();
    }
    // Matches none of the expected messages, so a call that wrongly succeeds shows up as a failed
    // comparison.
    return "(nothing raised)";
}

// Every case runs against a caching and a non-caching store.
class TablesTest : public DataFixture, public ::testing::WithParamInterface<bool> {
protected:
    // The test parameter decides on caching, so the same expectations are held against both kinds
    // of store.
    DataManager& StartMetrics(bool readOnly = false) {
        return Start([&](DataManager& store, DatabaseFile&) {
            store.dataTypesNamespace = "MetricsTypes";
            store.enableDataCaching = GetParam();
            store.isReadOnly = readOnly;
        });
    }

    // Reads the ids from the file instead of asking the store, so a cache that disagrees with the
    // file cannot hide it. The sort makes the result comparable with a literal list.
    std::vector<int64_t> StoredIds() {
        std::vector<int64_t> ids;
        for (const auto& row : Inspect()->QueryRows("SELECT id FROM game_results ORDER BY id")) {
            ids.push_back(row.Integer("id"));
        }
        return ids;
    }
};

TEST_P(TablesTest, StoreAssignsTheHighestIdPlusOne) {
    DataManager& store = StartMetrics();

    EXPECT_EQ(store.AddRowData(Result(10)), 1);
    EXPECT_EQ(store.AddRowData(Result(20)), 2);
    auto own = Result(30, 7);
    // A row that brings its own id does not get that id returned: the result is the highest id
    // before the insert, here 2, while the row is stored under 7.
    EXPECT_EQ(store.AddRowData(own), 2);
    EXPECT_EQ(own->id, 7);
    EXPECT_EQ(StoredIds(), (std::vector<int64_t>{1, 2, 7}));

    store.DeleteRowData<game_results>(7);
    auto next = Result(40);
    // The number comes from the highest id present now, not from a running counter. With 7 gone
    // the highest is 2, so 3 is next, and once 3 is deleted it is given out again.
    EXPECT_EQ(store.AddRowData(next), 3);
    store.DeleteRowData<game_results>(3);
    EXPECT_EQ(store.AddRowData(Result(50)), 3);
    EXPECT_EQ(StoredIds(), (std::vector<int64_t>{1, 2, 3}));
}

TEST_P(TablesTest, RowBringingItsIdReturnsTheHighestIdBefore) {
    DataManager& store = StartMetrics();
    store.AddTableData(std::vector{Result(1), Result(2), Result(3)});

    // The three rows took ids 1 to 3, so the answer is 3 even though the new row lands on 7.
    EXPECT_EQ(store.AddRowData(Result(9, 7)), 3);
    EXPECT_EQ(store.GetRowData<game_results>(7)->money, 9);
}

TEST_P(TablesTest, AddTableDataNumbersRowsInOrderAndReturnsTheLastId) {
    DataManager& store = StartMetrics();
    store.AddRowData(Result(1));
    std::vector rows{Result(2), Result(3, 10), Result(4)};

    // Id 1 is taken, so the rows without an id get 2 and 3 while the middle one keeps 10. The
    // result is the last number given out, 3, and not the highest id in the table. The 10 inside
    // the batch does not push later numbers up to 11.
    EXPECT_EQ(store.AddTableData(rows), 3);

    EXPECT_EQ(rows[0]->id, 2);
    EXPECT_EQ(rows[1]->id, 10);
    EXPECT_EQ(rows[2]->id, 3);
    EXPECT_EQ(store.GetTableData<game_results>().size(), 4u);
    EXPECT_EQ(store.GetRowData<game_results>(3)->money, 4);
    EXPECT_EQ(store.GetRowData<game_results>(10)->money, 3);
}

TEST_P(TablesTest, FailedBatchStoresNothingAndHandsBackNoIds) {
    DataManager& store = StartMetrics();
    store.AddRowData(Result(1));
    // The first row would be numbered 2, but the second claims id 1, which is already stored, so
    // the insert fails midway through the batch.
    std::vector rows{Result(2), Result(3, 1)};

    EXPECT_THROW(store.AddTableData(rows), tessel::SQLiteException);

    // A failed batch must undo the numbering too. If the row kept an id that was never stored, a
    // later add would treat it as the caller's own choice.
    EXPECT_EQ(rows[0]->id, 0);
    EXPECT_EQ(rows[1]->id, 1);
    EXPECT_EQ(StoredIds(), (std::vector<int64_t>{1}));
    EXPECT_EQ(store.GetTableData<game_results>().size(), 1u);
}

TEST_P(TablesTest, FailedSingleAddHandsBackNoIdAndCachesNothing) {
    DataManager& store = StartMetrics();
    store.AddRowData(Result(1));
    // Makes each later insert into the table fail inside SQLite, which lets the failure strike
    // after the store has picked an id for the row.
    Inspect()->Execute(
        "CREATE TRIGGER refuse BEFORE INSERT ON game_results BEGIN SELECT RAISE(ABORT, 'refused'); END");
    auto row = Result(2);

    EXPECT_THROW(store.AddRowData(row), tessel::SQLiteException);

    EXPECT_EQ(row->id, 0) << "the id given out was not stored";
    EXPECT_EQ(StoredIds(), (std::vector<int64_t>{1}));
    EXPECT_EQ(store.GetTableData<game_results>().size(), 1u);
}

TEST_P(TablesTest, MissingRowNamesIdAndTable) {
    DataManager& store = StartMetrics();
    store.AddRowData(Result(1));

    try {
        // Without the flag argument a missing row raises an exception that carries the id. The
        // overload below reports the same miss through a null pointer and the flag.
        store.GetRowData<game_results>(42);
        FAIL() << "no exception";
    } catch (const DataManagerException& error) {
        EXPECT_STREQ(error.what(), "No row with ID 42 in table game_results");
        EXPECT_EQ(error.rowID(), 42);
    }

    // Starts as the opposite of the expected answer, so the check proves that the call wrote the
    // flag. It is then reused to see it turn back to true.
    bool exists = true;
    EXPECT_EQ(store.GetRowData<game_results>(42, exists), nullptr);
    EXPECT_FALSE(exists);
    EXPECT_NE(store.GetRowData<game_results>(1, exists), nullptr);
    EXPECT_TRUE(exists);
}

TEST_P(TablesTest, CachingStoreReadsWithoutQueriesAndAddAlwaysAsksForTheHighestId) {
    DataManager& store = StartMetrics();
    store.AddRowData(Result(1));
    const tessel::SQLiteConnection& db = *store.sqlite();
    // Measures a call by the growth of the connection's statement counter, so queries made
    // elsewhere before it do not matter.
    auto cost = [&db](const std::function<void()>& call) {
        const int64_t before = db.StatementsRun();
        call();
        return db.StatementsRun() - before;
    };
    // A caching store answers reads from memory and runs no statement, while the other runs
    // exactly one per read.
    const int64_t read = GetParam() ? 0 : 1;

    EXPECT_EQ(cost([&] { EXPECT_EQ(store.GetTableData<game_results>().size(), 1u); }), read);
    EXPECT_EQ(cost([&] { EXPECT_EQ(store.GetRowData<game_results>(1)->money, 1); }), read);
    bool exists = true;
    // A miss costs the same as a hit: the caching store does not fall back to the file for an id
    // it lacks.
    EXPECT_EQ(cost([&] { store.GetRowData<game_results>(5, exists); }), read);
    EXPECT_FALSE(exists);
    // The highest id, then the insert.
    EXPECT_EQ(cost([&] { store.AddRowData(Result(2)); }), 2);
}

TEST_P(TablesTest, FindAndFindAllSearchInTableOrder) {
    DataManager& store = StartMetrics();
    store.AddTableData(std::vector{Result(5), Result(-3), Result(8), Result(-1)});

    auto negative = [](const game_results& row) { return row.money < 0; };
    // The rows are numbered 1 to 4 and the negative ones are 2 and 4. Find stops at the first in
    // table order, and a search without a match gives null.
    EXPECT_EQ(store.Find<game_results>(negative)->id, 2);
    const auto all = store.FindAll<game_results>(negative);
    ASSERT_EQ(all.size(), 2u);
    EXPECT_EQ(all[1]->id, 4);
    EXPECT_EQ(store.Find<game_results>([](const game_results& row) { return row.money > 100; }), nullptr);
}

TEST_P(TablesTest, UpdateWritesTheRowAndDeleteRemovesIt) {
    DataManager& store = StartMetrics();
    store.AddTableData(std::vector{Result(1), Result(2), Result(3)});
    auto changed = Result(20, 2);

    store.UpdateRowData(changed);
    store.DeleteRowData(store.GetRowData<game_results>(1));

    EXPECT_EQ(Inspect()->QueryRows("SELECT money FROM game_results WHERE id = 2")[0].Integer("money"), 20);
    EXPECT_EQ(StoredIds(), (std::vector<int64_t>{2, 3}));
    const auto rows = store.GetTableData<game_results>();
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0]->money, 20);
    // Object identity is expected of the caching store alone, which keeps the caller's row as its
    // own.
    if (GetParam()) {
        EXPECT_EQ(rows[0], changed);
    }
}

TEST_P(TablesTest, RowsWithoutIdAreRefusedAndEarlierRowsStayWritten) {
    DataManager& store = StartMetrics();
    store.AddTableData(std::vector{Result(1), Result(2)});

    EXPECT_EQ(MessageOf([&] { store.UpdateRowData(Result(5)); }), "Row data must have ID for updating");
    // Unlike a failed AddTableData, an update batch is not taken back. Row 1 is written with 7,
    // the second row has no id and raises, and row 2 is never reached, so it keeps money 2.
    EXPECT_EQ(MessageOf([&] {
                  store.UpdateTableData(std::vector{Result(7, 1), Result(8), Result(9, 2)});
              }),
              "Row data must have ID for updating");
    EXPECT_EQ(store.GetRowData<game_results>(1)->money, 7);
    EXPECT_EQ(store.GetRowData<game_results>(2)->money, 2);

    EXPECT_EQ(MessageOf([&] { store.DeleteRowData(Result(5)); }), "Row data must have ID for deleting");
    EXPECT_EQ(MessageOf([&] { store.DeleteRowData<game_results>(0); }), "Row data must have ID for deleting");
    // Deleting works through the batch in the same way: row 1 is gone before the row without an id
    // raises, which leaves id 2.
    EXPECT_EQ(MessageOf([&] {
                  store.DeleteTableData(std::vector{Result(0, 1), Result(0)});
              }),
              "Row data must have ID for deleting");
    EXPECT_EQ(StoredIds(), (std::vector<int64_t>{2}));
}

TEST_P(TablesTest, DeleteByIdsTakesEveryIdWithoutACheck) {
    DataManager& store = StartMetrics();
    store.AddTableData(std::vector{Result(1), Result(2), Result(3)});

    // In a list of ids neither 0 nor the unknown 99 is refused; they match no row. This differs
    // from deleting the single id 0, which raises.
    store.DeleteTableData<game_results>(std::vector<int32_t>{0, 3, 1, 99});

    EXPECT_EQ(StoredIds(), (std::vector<int64_t>{2}));
    ASSERT_EQ(store.GetTableData<game_results>().size(), 1u);
    EXPECT_EQ(store.GetTableData<game_results>()[0]->id, 2);
}

TEST_P(TablesTest, DeleteRowsWhereTakesTheRowsMeetingItOutOfFileAndCache) {
    DataManager& store = StartMetrics();
    store.AddTableData(std::vector{Result(5), Result(-1), Result(7), Result(-3), Result(9)});

    // The value is bound to the placeholder, and the result is the number of rows removed: -1 and
    // -3 the first time, none the second.
    EXPECT_EQ(store.DeleteRowsWhere<game_results>("\"money\" < ?", 0), 2);
    EXPECT_EQ(store.DeleteRowsWhere<game_results>("\"money\" < ?", 0), 0);

    EXPECT_EQ(StoredIds(), (std::vector<int64_t>{1, 3, 5}));
    std::vector<int32_t> listed;
    for (const auto& row : store.GetTableData<game_results>()) {
        listed.push_back(row->money);
    }
    std::vector<int32_t> visited;
    // Visiting rows one by one must show the same rows in the same order as the list, also after a
    // deletion.
    store.ForEachRowData<game_results>([&](const game_results& row) { visited.push_back(row.money); });
    EXPECT_EQ(listed, (std::vector<int32_t>{5, 7, 9}));
    EXPECT_EQ(visited, listed);
}

TEST_P(TablesTest, ReadOnlyStoreRefusesEveryWriteBeforeWriting) {
    // A writable start comes first so that the file has its table, which the id query at the end
    // relies on.
    StartMetrics();
    StopAll();
    DataManager& store = StartMetrics(true);
    // The update and delete calls with Result(1) pass a row without an id, yet the read-only
    // message is expected. The read-only check therefore has to come before the id check.
    const std::vector<std::function<void()>> writes = {
        [&] { store.AddRowData(Result(1)); },
        [&] { store.AddTableData(std::vector{Result(1)}); },
        [&] { store.UpdateRowData(Result(1)); },
        [&] { store.UpdateTableData(std::vector{Result(1)}); },
        [&] { store.DeleteRowData(Result(1)); },
        [&] { store.DeleteRowData<game_results>(1); },
        [&] { store.DeleteTableData(std::vector{Result(1)}); },
        [&] { store.DeleteTableData<game_results>(std::vector<int32_t>{1}); },
        [&] { store.DeleteRowsWhere<game_results>("\"money\" < ?", 0); },
    };
    for (std::size_t i = 0; i < writes.size(); ++i) {
        // Adds the index to a failure message, as the calls in the list have no names.
        SCOPED_TRACE(i);
        EXPECT_EQ(MessageOf(writes[i]), "Database is readable only");
    }
    EXPECT_TRUE(StoredIds().empty());
}

TEST_P(TablesTest, DeletingAnIdThatIsNotStoredChangesNothing) {
    DataManager& store = StartMetrics();
    store.AddRowData(Result(1));

    // Deleting an id that is absent is not an error, in contrast to id 0, which is refused.
    store.DeleteRowData<game_results>(5);

    EXPECT_EQ(store.GetTableData<game_results>().size(), 1u);
    EXPECT_EQ(StoredIds(), (std::vector<int64_t>{1}));
}

TEST_P(TablesTest, UpdateOfAnUnknownIdLeavesTableAndCacheAlone) {
    DataManager& store = StartMetrics();
    store.AddRowData(Result(1));

    // An update never turns into an insert: id 4 appears neither in the file nor in the cache.
    store.UpdateRowData(Result(9, 4));

    EXPECT_EQ(store.GetTableData<game_results>().size(), 1u);
    EXPECT_EQ(StoredIds(), (std::vector<int64_t>{1}));
}

// Bool() runs each case with false and true, and the lambda turns the value into a readable suffix
// for the test name.
INSTANTIATE_TEST_SUITE_P(Caching, TablesTest, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return info.param ? "cached" : "uncached";
                         });

// Holds the cases that make sense only with a cache: which row objects are shared, when the file
// is read and what a rollback restores.
class RowCacheTest : public DataFixture {
protected:
    DataManager& StartMetrics() {
        return Start([](DataManager& store, DatabaseFile&) {
            store.dataTypesNamespace = "MetricsTypes";
            store.enableDataCaching = true;
        });
    }
};

TEST_F(RowCacheTest, ReadsHandOutTheCachedRowsInANewList) {
    DataManager& store = StartMetrics();
    auto added = Result(10);
    store.AddRowData(added);

    auto list = store.GetTableData<game_results>();
    // Empties the caller's copy of the list only. The rows in it are shared with the cache, as the
    // pointer comparisons below show.
    list.clear();
    const auto again = store.GetTableData<game_results>();

    ASSERT_EQ(again.size(), 1u);
    EXPECT_EQ(again[0], added);
    EXPECT_EQ(store.GetRowData<game_results>(1), added);
}

TEST_F(RowCacheTest, ChangedCachedRowIsSeenByTheStoreButNotStoredUntilUpdated) {
    DataManager& store = StartMetrics();
    store.AddRowData(Result(10));

    // Changes the cached object itself, so the store sees 99 at once while the file keeps 10 until
    // UpdateRowData writes it.
    store.GetTableData<game_results>()[0]->money = 99;

    EXPECT_EQ(store.GetRowData<game_results>(1)->money, 99);
    EXPECT_EQ(Inspect()->QueryRows("SELECT money FROM game_results")[0].Integer("money"), 10);

    store.UpdateRowData(store.GetRowData<game_results>(1));
    EXPECT_EQ(Inspect()->QueryRows("SELECT money FROM game_results")[0].Integer("money"), 99);
}

TEST_F(RowCacheTest, CacheIsLoadedAtStartUpAndNotReadAgain) {
    StartMetrics().AddTableData(std::vector{Result(1), Result(2)});
    StopAll();
    DataManager& store = StartMetrics();

    // Empties the table behind the store's back. Both rows are still served, which proves that
    // they were loaded at start-up and not read again.
    Inspect()->Execute("DELETE FROM game_results");

    EXPECT_EQ(store.GetTableData<game_results>().size(), 2u);
    EXPECT_EQ(store.GetRowData<game_results>(2)->money, 2);
}

TEST_F(RowCacheTest, UpdatePutsTheNewObjectAtTheOldPosition) {
    DataManager& store = StartMetrics();
    store.AddTableData(std::vector{Result(1), Result(2), Result(3)});
    auto replacement = Result(20, 2);

    store.UpdateRowData(replacement);

    const auto rows = store.GetTableData<game_results>();
    ASSERT_EQ(rows.size(), 3u);
    // Compares pointers: the caller's object takes the place of the old one at index 1, and the
    // row after it does not move.
    EXPECT_EQ(rows[1], replacement);
    EXPECT_EQ(rows[2]->money, 3);
}

// A unit of writes taken back (as when its commit finds the disk full) leaves the caches as the file
// is: the rows added, updated and deleted in it are back as they were, and so are the variables.
TEST_F(RowCacheTest, ARolledBackTransactionTakesItsWritesOutOfTheCaches) {
    DataManager& store = Start([](DataManager& s, DatabaseFile&) {
        s.dataTypesNamespace = "MetricsTypes";
        s.enableDataCaching = true;
        s.dataVariablesDeclaration = {{"money", 10, ""}};
    });
    store.AddTableData(std::vector{Result(1), Result(2)});
    // Keeps the row pointers from before the unit. Comparing lists later compares these pointers,
    // so the rollback has to bring back the same objects, not just equal values.
    const auto before = store.GetTableData<game_results>();
    EXPECT_EQ(store.GetVariable("money").number, 10.0f);
    {
        // Nothing commits this unit, so leaving the block rolls it back. The block's braces decide
        // when that happens.
        tessel::SQLiteTransaction unit(store.Database());
        store.AddRowData(Result(3));
        store.UpdateRowData(Result(20, 2));
        store.DeleteRowData<game_results>(1);
        store.SetVariable("money", 99);
        // Inside the unit the cache already follows the writes: two rows plus one added minus one
        // deleted makes two.
        ASSERT_EQ(store.GetTableData<game_results>().size(), 2u);
        ASSERT_EQ(store.GetVariable("money").number, 99.0f);
    }
    EXPECT_EQ(store.GetTableData<game_results>(), before);
    EXPECT_EQ(store.GetVariable("money").number, 10.0f);
    EXPECT_EQ(Inspect()->QueryRows("SELECT number FROM Variables WHERE name = 'money'")[0].Integer("number"),
              10);
}

TEST_F(RowCacheTest, ARolledBackDeleteWhereGivesTheCacheItsRowsBack) {
    DataManager& store = StartMetrics();
    store.AddTableData(std::vector{Result(1), Result(2), Result(3)});
    const auto before = store.GetTableData<game_results>();
    {
        tessel::SQLiteTransaction unit(store.Database());
        // Takes out rows 2 and 3 and leaves one, so the cache has to regain several rows at their
        // old positions.
        store.DeleteRowsWhere<game_results>("\"money\" >= ?", 2);
        ASSERT_EQ(store.GetTableData<game_results>().size(), 1u);
    }
    EXPECT_EQ(store.GetTableData<game_results>(), before);
    EXPECT_EQ(Inspect()->QueryRows("SELECT id FROM game_results").size(), 3u);
}

class LocalizedRowsTest : public DataFixture {};

TEST_F(LocalizedRowsTest, LocalizedTablesHaveALanguageColumnForEveryLanguageButHindi) {
    DataManager& store = Start([](DataManager& s, DatabaseFile&) {
        s.dataTypesNamespace = "L10nTypes";
        s.enableDataCaching = true;
    });
    auto columns = Inspect()->TableColumnNames("Generic");
    // The columns are the id, one per language and the table's own key column. Bot_groups has no
    // column of its own, so its count is one lower.
    EXPECT_EQ(columns.size(), 1u + LocalizedType::kLanguageColumnCount + 1u);
    EXPECT_EQ(columns.front(), "id");
    EXPECT_EQ(columns.back(), "key");
    EXPECT_EQ(Inspect()->TableColumnNames("Bot_groups").size(), 1u + LocalizedType::kLanguageColumnCount);
    EXPECT_EQ(std::count(columns.begin(), columns.end(), "Hindi"), 0);
    EXPECT_EQ(std::count(columns.begin(), columns.end(), "SerboCroatian"), 1);
    EXPECT_EQ(std::count(columns.begin(), columns.end(), "Unknown"), 1);

    auto row = std::make_shared<L10nTypes::Generic>();
    row->key = "winner";
    row->English = "Winner";
    row->Russian = "Победитель";
    store.AddRowData(row);
    // Restarting makes the second store load the row from the file, so the Cyrillic text is
    // checked after a real round trip and not on the cached object.
    StopAll();
    DataManager& again = Start([](DataManager& s, DatabaseFile&) {
        s.dataTypesNamespace = "L10nTypes";
        s.enableDataCaching = true;
    });

    // The row was added without an id to an empty table, so it got 1.
    const auto read = again.GetRowData<L10nTypes::Generic>(1);
    EXPECT_EQ(read->key, "winner");
    ASSERT_NE(read->Text("Russian"), nullptr);
    EXPECT_EQ(*read->Text("Russian"), "Победитель");
    EXPECT_EQ(*read->Text("English"), "Winner");
    EXPECT_EQ(*read->Text("German"), "");
    // Text looks a language up by name and gives null where the type has no such column. A
    // language that has a column but was left unset, such as German, still gives a text to read.
    EXPECT_EQ(read->Text("Hindi"), nullptr);
}

}  // namespace
