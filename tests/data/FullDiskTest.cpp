#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "DataTestSupport.h"
#include "TestRowTypes.h"
#include "data/DataManager.h"
#include "data/SaveProblem.h"
#include "engine/sqlite/SQLiteException.h"
#include "engine/sqlite/SQLiteTransaction.h"
#include "support/FullDisk.h"

namespace {

using ItemsV1::items;

class FullDiskTest : public data_test::DataFixture {
protected:
    FullDiskTest() { data_test::RegisterTestTypes(); }

    DataManager& StartItems() {
        return Start([](DataManager& store, DatabaseFile&) {
            store.dataTypesNamespace = "ItemsV1";
            store.dataBaseVersion = 1;
            store.enableDataCaching = true;
            store.dataVariablesDeclaration = {{"money", 10, ""}};
        });
    }

    static std::shared_ptr<items> Item(int32_t amount) {
        auto row = std::make_shared<items>();
        row->amount = amount;
        row->label = std::string(600, 'l');
        return row;
    }

    std::string Integrity() {
        std::string text;
        for (const auto& row : Inspect()->QueryRows("PRAGMA integrity_check")) {
            text += row.Text("integrity_check");
        }
        return text;
    }

    // What the game reads through the store: the money, then each item's id and amount.
    static std::string Shown(DataManager& store) {
        std::string text = "money " + std::to_string(store.GetVariable("money").number);
        for (const auto& row : store.GetTableData<items>()) {
            text += "; " + std::to_string(row->id) + ":" + std::to_string(row->amount);
        }
        return text;
    }

    struct Case {
        const char* what;
        std::function<void(DataManager&)> write;
    };
    // Writes of a unit that reach the caches, each on a store holding the items 1 and 2.
    static const std::vector<Case>& UnitWrites() {
        static const std::vector<Case> cases = {
            {"a cached variable", [](DataManager& store) { store.SetVariable("money", 99); }},
            {"a row added", [](DataManager& store) { store.AddRowData(std::make_shared<items>()); }},
            {"a cached row changed in place",
             [](DataManager& store) {
                 auto row = store.GetRowData<items>(1);
                 row->amount = 7;
                 store.UpdateRowData(row);
             }},
            {"a row deleted", [](DataManager& store) { store.DeleteRowData<items>(2); }},
        };
        return cases;
    }

    // Enough rows to make SQLite spill its cache into the file part way through the batch.
    static std::vector<std::shared_ptr<items>> LargeBatch() {
        std::vector<std::shared_ptr<items>> batch;
        for (int i = 0; i < 64; ++i) {
            auto row = Item(500 + i);
            row->label = std::string(65536, 'b');
            batch.push_back(row);
        }
        return batch;
    }

    // The amounts stored in the file, in id order.
    std::vector<int64_t> StoredAmounts() {
        std::vector<int64_t> amounts;
        for (const auto& row : Inspect()->QueryRows("SELECT amount FROM items ORDER BY id")) {
            amounts.push_back(row.Integer("amount"));
        }
        return amounts;
    }
};

// The disk fills while the player plays: the write that finds it full fails with SQLite's reason in
// the log and for the player, everything stored before stays, the failed write leaves nothing
// behind, and writing works again once there is room.
TEST_F(FullDiskTest, AWriteThatFindsTheDiskFullIsReportedAndLosesNothingStoredBefore) {
    ExpectErrors("database or disk is full");
    struct Case {
        const char* what;
        std::function<void(DataManager&)> write;
    };
    const Case cases[] = {
        {"a batch of rows",
         [](DataManager& store) {
             std::vector<std::shared_ptr<items>> batch;
             for (int i = 0; i < 40; ++i) {
                 batch.push_back(Item(100 + i));
             }
             store.AddTableData(batch);
         }},
        {"one row", [](DataManager& store) { store.AddRowData(Item(100)); }},
        {"a variable", [](DataManager& store) { store.SetVariable("money", 99); }},
    };
    const std::string path = folder / "store.bytes";
    const std::string line = "Database file '" + path + "' cannot be written: database or disk is full";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        testing_support::FullDisk disk;
        DataManager& store = StartItems();
        store.AddTableData(std::vector{Item(1), Item(2)});
        store.SetVariable("money", 25);

        disk.Fill(true);
        EXPECT_THROW(c.write(store), tessel::SQLiteException);
        EXPECT_TRUE(log->Contains(line)) << "the log says what failed and why";
        EXPECT_EQ(SaveProblem::text(), line) << "the player is told";
        EXPECT_EQ(store.GetVariable("money").number, 25.0f);
        EXPECT_EQ(store.GetTableData<items>().size(), 2u);

        disk.Fill(false);
        EXPECT_EQ(Integrity(), "ok");
        EXPECT_EQ(StoredAmounts(), (std::vector<int64_t>{1, 2}));
        store.AddRowData(Item(3));
        store.SetVariable("money", 30);
        EXPECT_EQ(StoredAmounts(), (std::vector<int64_t>{1, 2, 3}));
        EXPECT_EQ(store.GetVariable("money").number, 30.0f);

        StopAll();
        SaveProblem::Clear();
        log->Clear();
        std::filesystem::remove(path);
    }
}

// A unit of work whose writes reached the caches is taken back, by a full disk part way or by the
// caller: the store then reads what is stored, as a store started afresh on the file does.
TEST_F(FullDiskTest, AUnitRolledBackLeavesNothingOfItsWritesInTheCaches) {
    ExpectErrors("database or disk is full");
    const auto& cases = UnitWrites();
    const std::string path = folder / "store.bytes";
    for (const bool diskFills : {true, false}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.what) + (diskFills ? ", the disk fills" : ", rolled back"));
            testing_support::FullDisk disk;
            DataManager& store = StartItems();
            store.AddTableData(std::vector{Item(1), Item(2)});
            store.SetVariable("money", 25);
            const std::string stored = Shown(store);
            {
                tessel::SQLiteTransaction unit(store.Database());
                c.write(store);
                if (diskFills) {
                    disk.Fill(true);
                    EXPECT_THROW(
                        {
                            store.AddTableData(std::vector{Item(3), Item(4), Item(5), Item(6), Item(7)});
                            unit.Commit();
                        },
                        tessel::SQLiteException);
                } else {
                    unit.Rollback();
                }
            }
            disk.Fill(false);
            EXPECT_EQ(Shown(store), stored) << "read through the store that wrote";
            StopAll();
            EXPECT_EQ(Shown(StartItems()), stored) << "read by a store started afresh";

            StopAll();
            SaveProblem::Clear();
            log->Clear();
            std::filesystem::remove(path);
        }
    }
}

// A unit nested in another is taken back while the one around it commits: only the nested unit's
// writes go, from the caches as from the file, and what the outer unit wrote stays, its own change
// of the same variable included.
TEST_F(FullDiskTest, ANestedUnitRolledBackInsideAUnitThatCommitsTakesBackOnlyItsOwnWrites) {
    const std::string path = folder / "store.bytes";
    for (const bool innerCommitsFirst : {false, true}) {
        for (const Case& c : UnitWrites()) {
            SCOPED_TRACE(std::string(c.what) + (innerCommitsFirst ? ", in a unit committed inside it" : ""));
            DataManager& store = StartItems();
            store.AddTableData(std::vector{Item(1), Item(2)});
            store.SetVariable("money", 25);
            std::string kept;
            {
                tessel::SQLiteTransaction outer(store.Database());
                store.SetVariable("money", 40);
                store.AddRowData(Item(3));
                kept = Shown(store);
                {
                    tessel::SQLiteTransaction inner(store.Database());
                    if (innerCommitsFirst) {
                        tessel::SQLiteTransaction innermost(store.Database());
                        c.write(store);
                        innermost.Commit();
                    } else {
                        c.write(store);
                    }
                    inner.Rollback();
                }
                EXPECT_EQ(Shown(store), kept) << "at once";
                outer.Commit();
            }
            EXPECT_EQ(Shown(store), kept) << "read through the store that wrote";
            StopAll();
            EXPECT_EQ(Shown(StartItems()), kept) << "read by a store started afresh";

            StopAll();
            std::filesystem::remove(path);
        }
    }
}

// A full disk part way through a nested unit makes SQLite take back the whole transaction. The unit
// around it may go on (its caller treats the nested part as one that can fail), but nothing it writes
// after is stored on its own and its commit fails: the caches show the file as soon as SQLite took
// the writes back, and the store works as before once the unit is closed.
TEST_F(FullDiskTest, AUnitSQLiteTookBackItselfStoresNothingMore) {
    ExpectErrors("database or disk is full");
    const std::string path = folder / "store.bytes";
    for (const auto journal : {tessel::SQLiteJournal::Rollback, tessel::SQLiteJournal::WriteAhead}) {
        for (const Case& c : UnitWrites()) {
            SCOPED_TRACE(std::string(c.what) + (journal == tessel::SQLiteJournal::Rollback
                                                    ? ", rollback journal"
                                                    : ", write-ahead log"));
            testing_support::FullDisk disk;
            DataManager& store = Start([journal](DataManager& manager, DatabaseFile& file) {
                manager.dataTypesNamespace = "ItemsV1";
                manager.enableDataCaching = true;
                manager.dataVariablesDeclaration = {{"money", 10, ""}};
                file.journal = journal;
            });
            store.AddTableData(std::vector{Item(1), Item(2)});
            store.SetVariable("money", 25);
            const std::string stored = Shown(store);
            {
                tessel::SQLiteTransaction outer(store.Database());
                store.SetVariable("money", 40);
                c.write(store);
                try {
                    tessel::SQLiteTransaction inner(store.Database());
                    disk.Fill(true);
                    store.AddTableData(LargeBatch());
                    ADD_FAILURE() << "the batch fits on a full disk";
                } catch (const tessel::SQLiteException&) {
                }
                disk.Fill(false);
                EXPECT_EQ(Shown(store), stored) << "the caches show the file once SQLite took the unit back";
                EXPECT_THROW(store.SetVariable("money", 41), tessel::SQLiteException);
                EXPECT_THROW(store.AddRowData(Item(9)), tessel::SQLiteException);
                EXPECT_THROW(outer.Commit(), tessel::SQLiteException);
            }
            EXPECT_EQ(Shown(store), stored);
            EXPECT_EQ(StoredAmounts(), (std::vector<int64_t>{1, 2})) << "nothing stored on its own";

            tessel::SQLiteTransaction next(store.Database());
            store.SetVariable("money", 30);
            store.AddRowData(Item(3));
            next.Commit();
            const std::string after = Shown(store);
            EXPECT_EQ(after, "money 30.000000; 1:1; 2:2; 3:3");
            StopAll();
            EXPECT_EQ(Shown(StartItems()), after) << "read by a store started afresh";

            StopAll();
            SaveProblem::Clear();
            log->Clear();
            std::filesystem::remove(path);
            std::filesystem::remove(path + "-wal");
            std::filesystem::remove(path + "-shm");
        }
    }
}

}  // namespace
