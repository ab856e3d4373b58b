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

}  // namespace
