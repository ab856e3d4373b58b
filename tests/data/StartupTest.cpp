/*
 * Starts stores on files prepared in many states and checks what the start leaves in the file, the
 * folder, the log and the store. The usual course is to start a store, change the file through a
 * separate connection from Inspect, stop it with StopAll, start again with the same or another
 * version, and compare. The version in _db_info decides whether tables are rebuilt, and a rebuild
 * that fails must leave the file as it was. The later tests cover damaged, missing, shipped,
 * installed and unwritable files, where the outcome is a file kept aside, a store in memory or a
 * store without a connection. SaveProblem and the log carry over between cases, so loops clear
 * them where a stale text could satisfy a check.
 */
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "DataTestSupport.h"
#include "TestRowTypes.h"
#include "data/DataManager.h"
#include "data/MetricsTypes/game_results.h"
#include "data/SaveProblem.h"
#include "engine/sqlite/SQLiteException.h"
#include "support/Unprivileged.h"

namespace {

using data_test::DataFixture;

// Adds the item stores and the views of the file that the tests compare. The views open the file
// through Inspect instead of asking the store, so they show what is on disk and not what a cache
// holds.
class StartupTest : public DataFixture {
protected:
    // Row types are looked up by namespace when a store starts, so they have to be registered
    // before a test body calls Start.
    StartupTest() { data_test::RegisterTestTypes(); }

    // Starts a store on the default working file. Calling it again after StopAll with another
    // version makes the store migrate, and with another group it also changes the shape of items,
    // as from ItemsV1 to ItemsV2.
    DataManager& StartItems(const std::string& group, int version, bool caching = true) {
        return Start([&](DataManager& store, DatabaseFile&) {
            store.dataTypesNamespace = group;
            store.dataBaseVersion = version;
            store.enableDataCaching = caching;
            store.dataVariablesDeclaration = {{"money", 10, ""}};
        });
    }

    // As the game opens its working files.
    DataManager& StartWriteAhead() {
        // No version is set here, so the store runs at its default one. The tests that use this
        // start look at the journal and the stored values and not at migration.
        return Start([](DataManager& store, DatabaseFile& file) {
            store.dataTypesNamespace = "ItemsV1";
            store.enableDataCaching = true;
            store.dataVariablesDeclaration = {{"money", 10, ""}};
            file.journal = tessel::SQLiteJournal::WriteAhead;
        });
    }

    float StoredVersion() {
        auto rows = Inspect()->QueryRows("SELECT number FROM _db_info WHERE name = 'db_version'");
        // With no version row the result is -1, which differs from the versions expected by the
        // tests, so a missing row fails the check instead of passing as version 0.
        return rows.empty() ? -1.0f : static_cast<float>(rows[0].Integer("number"));
    }

    // The whole schema and content of the file, to tell whether a start changed anything.
    std::vector<std::string> Snapshot() {
        auto db = Inspect();
        std::vector<std::string> lines;
        // Sorted by name, so rebuilding a table does not by itself reorder the lines; a changed
        // definition or row does show.
        for (const auto& row : db->QueryRows("SELECT type, name, sql FROM sqlite_master ORDER BY name")) {
            const std::string name = row.Text("name");
            lines.push_back(row.Text("type") + " " + name + " " + row.Text("sql"));
            if (row.Text("type") != "table") {
                continue;
            }
            // The names come out of the file and may hold spaces or quotes, so they are quoted
            // before they go into the statement.
            for (const auto& content :
                 db->QueryRows("SELECT * FROM " + tessel::SQLiteConnection::QuoteIdentifier(name))) {
                std::string line = "  ";
                for (std::size_t i = 0; i < content.Size(); ++i) {
                    line += content.Name(i) + "=" + content.Text(content.Name(i)) + ";";
                }
                lines.push_back(line);
            }
        }
        return lines;
    }

    // The damaged working files moved aside so far.
    std::vector<std::string> KeptAside() const {
        // Matches on the start of the name, so a companion moved along with the file, such as one
        // ending in -shm, is listed too. A count of one therefore also says that nothing else went
        // aside.
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(folder.path())) {
            const std::string name = entry.path().filename().string();
            if (name.rfind("store.bytes.corrupt-", 0) == 0) {
                names.push_back(name);
            }
        }
        return names;
    }

    std::vector<std::string> TableNames() {
        auto names = Inspect()->TableNames();
        // The sort is by byte, so capitals come before the underscore and the underscore before
        // small letters: Variables, _db_info, items. Expected lists have to be written in that
        // order.
        std::sort(names.begin(), names.end());
        return names;
    }
};

TEST_F(StartupTest, NewDatabaseGetsVersionVariablesAndOneTablePerRowType) {
    // The version is left at its default, and the check on _db_info below expects that to be
    // stored as 1.
    DataManager& store = Start([](DataManager& s, DatabaseFile& f) {
        f.fileName = "metrics.bytes";
        s.dataTypesNamespace = "MetricsTypes";
        s.enableDataCaching = true;
        s.dataVariablesDeclaration = {{"money", 10, ""}, {"sound", 1, ""}};
    });

    auto db = Inspect("metrics.bytes");
    EXPECT_EQ(db->QueryRows("SELECT number FROM _db_info WHERE name = 'db_version'")[0].Integer("number"), 1);
    // Counting the rows as well catches a version that was inserted twice, which the lookup by
    // name above would not show.
    EXPECT_EQ(db->QueryRows("SELECT count(*) AS n FROM _db_info")[0].Integer("n"), 1);
    EXPECT_EQ(db->QueryRows("SELECT count(*) AS n FROM Variables")[0].Integer("n"), 2);
    EXPECT_EQ(
        db->TableColumnNames("achievements_log"),
        (std::vector<std::string>{"id", "game_id", "duration", "date", "prize", "player_id", "final_round"}));
    EXPECT_EQ(db->TableColumnNames("game_results"),
              (std::vector<std::string>{"id", "duration", "datetime", "rounds", "money", "is_win"}));

    std::vector<std::string> detected;
    for (const auto& [name, table] : store.tables()) {
        detected.push_back(name);
    }
    // The order of the store's table map is not what is being tested, so the names are sorted
    // before the comparison.
    std::sort(detected.begin(), detected.end());
    // The list holds sqlite_sequence, which SQLite makes itself for tables with AUTOINCREMENT, but
    // not the version table, although that is in the file.
    EXPECT_EQ(detected,
              (std::vector<std::string>{"Variables", "achievements_log", "game_results", "sqlite_sequence"}));
    EXPECT_TRUE(store.cache().contains("Variables"));
    EXPECT_TRUE(store.cache().contains("achievements_log"));
    EXPECT_TRUE(store.cache().contains("game_results"));
}

TEST_F(StartupTest, DetectedColumnsComeFromTheTableInfoPragma) {
    DataManager& store = StartItems("ItemsV1", 1);

    const Table& items = store.tables().at("items");
    // Stops the test here if the count is off, since the lines below index into the columns.
    ASSERT_EQ(items.columns.size(), 3u);
    EXPECT_EQ(items.columns[0].name, "id");
    EXPECT_EQ(items.columns[0].type, "INTEGER");
    EXPECT_EQ(items.columns[0].pk, 1);
    EXPECT_EQ(items.columns[2].name, "label");
    EXPECT_EQ(items.columns[2].type, "TEXT");
    EXPECT_EQ(items.columns[2].pk, 0);
    // The pragma reports dflt_value, a name the field does not carry.
    const Column& number = store.tables().at("Variables").columns[2];
    EXPECT_EQ(number.name, "number");
    EXPECT_EQ(number.dflt_vlaue, "");
}

TEST_F(StartupTest, SecondStartAtTheSameVersionChangesNothing) {
    DataManager& store = StartItems("ItemsV1", 1);
    auto row = std::make_shared<ItemsV1::items>();
    row->amount = 4;
    store.AddRowData(row);
    // A table no row type knows is put in before the snapshot, so the comparison also shows that a
    // start at the same version does not drop it.
    Inspect()->Execute("CREATE TABLE foreign_rows (x INTEGER)");
    // Taken while the first store is still running, so the comparison covers its stop as well as
    // the second start.
    const auto before = Snapshot();

    StopAll();
    StartItems("ItemsV1", 1);

    EXPECT_EQ(Snapshot(), before);
}

// A file from a newer game holds what that game keeps beyond our tables: a copy of it is kept
// aside, as it was, before it is taken back to this version.
TEST_F(StartupTest, ANewerStoreIsCopiedAsideBeforeItIsTakenToThisVersion) {
    DataManager& newer = StartItems("ItemsV1", 999);
    auto row = std::make_shared<ItemsV1::items>();
    row->amount = 7;
    newer.AddRowData(row);
    // This table stands for data that the older version has no type for. It is dropped from the
    // working file, so afterwards the copy is the one place where the 42 can be found.
    Inspect()->Execute("CREATE TABLE future_rows (x INTEGER)");
    Inspect()->Execute("INSERT INTO future_rows VALUES (42)");
    StopAll();

    StartItems("ItemsV1", 1);

    EXPECT_EQ(StoredVersion(), 1.0f);
    EXPECT_FALSE(Inspect()->TableExists("future_rows"));
    std::vector<std::string> copies;
    for (const auto& entry : std::filesystem::directory_iterator(folder.path())) {
        // The name goes on after the version with a part the test does not know, so the copy is
        // found by its beginning and its full name is used from there on.
        if (entry.path().filename().string().rfind("store.bytes.version-999-", 0) == 0) {
            copies.push_back(entry.path().filename().string());
        }
    }
    ASSERT_EQ(copies.size(), 1u);
    auto copy = Inspect(copies[0]);
    // The dropped table, the version 999 and the row with amount 7 are all read from the copy.
    // Together they show it was made before the migration touched anything.
    EXPECT_EQ(copy->QueryRows("SELECT x FROM future_rows")[0].Integer("x"), 42);
    EXPECT_EQ(copy->QueryRows("SELECT number FROM _db_info WHERE name = 'db_version'")[0].Integer("number"),
              999);
    EXPECT_EQ(copy->QueryRows("SELECT amount FROM items")[0].Integer("amount"), 7);
    EXPECT_TRUE(log->Contains("Database file '" + (folder / "store.bytes") +
                              "' is at version 999, newer than this game's 1; kept a copy as '" +
                              (folder / copies[0]) + "' before taking it to version 1"));
}

// A table of a row type renamed or dropped behind the game's back is made anew at the next
// start, as a new store makes it, without a version change; the renamed one is left alone.
TEST_F(StartupTest, RenamedOrDroppedTablesAreMadeAnewAtStartUp) {
    StartItems("ItemsV1", 1);
    // The rename carries the rows away under a name no row type has, and the drop removes notes
    // altogether. Either way the next start finds a table missing at an unchanged version.
    Inspect()->Execute("ALTER TABLE items RENAME TO items_kept");
    Inspect()->Execute("DROP TABLE notes");
    StopAll();

    DataManager& store = StartItems("ItemsV1", 1);

    // Here items_kept survives because the version is the same; at a version change a table
    // without a row type is dropped.
    EXPECT_EQ(TableNames(), (std::vector<std::string>{"Variables", "_db_info", "items", "items_kept", "notes",
                                                      "sqlite_sequence"}));
    auto row = std::make_shared<ItemsV1::items>();
    row->amount = 3;
    // The id is 1 and the table then holds one row, so nothing was brought over from items_kept
    // into the new table.
    EXPECT_EQ(store.AddRowData(row), 1);
    EXPECT_EQ(store.GetTableData<ItemsV1::items>().size(), 1u);
    EXPECT_TRUE(
        log->Contains("Table items was missing from '" + (folder / "store.bytes") + "'; made it anew"));
}

TEST_F(StartupTest, VersionChangeRebuildsTablesKeepingRowsAndIds) {
    DataManager& store = StartItems("ItemsV1", 1);
    // The ids have a gap on purpose. If the rebuild numbered the rows afresh, row 5 would come
    // back as 3.
    for (int id : {1, 2, 5}) {
        auto row = std::make_shared<ItemsV1::items>();
        row->id = id;
        row->amount = id * 10;
        // The apostrophe would break a copy that pasted values into SQL text without quoting them.
        row->label = "it's #" + std::to_string(id);
        store.AddRowData(row);
    }
    // Written in SQL because the row type keeps its label as a string, which cannot be null. The
    // check further down asks the file itself whether the NULL is still a NULL and has not become
    // empty text.
    Inspect()->Execute("INSERT INTO items (id, amount, label) VALUES (9, 90, NULL)");
    // The stored definition must come out of the rebuild letter for letter the same, so that a
    // rebuilt table cannot be told from a new one.
    const std::string sqlBefore =
        Inspect()->QueryRows("SELECT sql FROM sqlite_master WHERE name = 'items'")[0].Text("sql");

    StopAll();
    DataManager& again = StartItems("ItemsV1", 2);

    EXPECT_EQ(StoredVersion(), 2.0f);
    const auto rows = again.GetTableData<ItemsV1::items>();
    ASSERT_EQ(rows.size(), 4u);
    // The rows come in id order, 1, 2, 5 and 9, so index 2 is the row with id 5.
    EXPECT_EQ(rows[2]->id, 5);
    EXPECT_EQ(rows[2]->amount, 50);
    EXPECT_EQ(rows[2]->label, "it's #5");
    EXPECT_EQ(rows[3]->id, 9);
    EXPECT_TRUE(Inspect()->QueryRows("SELECT label FROM items WHERE id = 9")[0].Value(0) ==
                tessel::SQLiteValue(nullptr));
    EXPECT_EQ(Inspect()->QueryRows("SELECT sql FROM sqlite_master WHERE name = 'items'")[0].Text("sql"),
              sqlBefore);
    // The rebuild moves the rows by way of a table under this name, which has to be gone once it
    // is done.
    EXPECT_FALSE(Inspect()->TableExists("Old_items"));
}

TEST_F(StartupTest, NewShapeKeepsSharedColumnsAddsEmptyOnesAndLosesDroppedOnes) {
    DataManager& store = StartItems("ItemsV1", 1);
    auto row = std::make_shared<ItemsV1::items>();
    row->amount = 7;
    row->label = "gone";
    store.AddRowData(row);

    StopAll();
    // Between the two shapes amount moves from second place to third, with weight now second. A
    // copy by position would put the 7 into weight; a copy by name keeps it in amount.
    DataManager& again = StartItems("ItemsV2", 2);

    const auto rows = again.GetTableData<ItemsV2::items>();
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0]->id, 1);
    EXPECT_EQ(rows[0]->amount, 7);
    // The column is NULL in the file, as the last check shows, and reads as 0 through the row
    // type; the empty tag is the same case for text.
    EXPECT_EQ(rows[0]->weight, 0);
    EXPECT_EQ(rows[0]->tag, "");
    EXPECT_EQ(Inspect()->TableColumnNames("items"),
              (std::vector<std::string>{"id", "weight", "amount", "tag"}));
    EXPECT_TRUE(Inspect()->QueryRows("SELECT weight FROM items")[0].Value(0) == tessel::SQLiteValue(nullptr));
}

TEST_F(StartupTest, ForeignTablesAreDroppedOnlyAtAVersionChange) {
    StartItems("ItemsV1", 1);
    // The table's name is odd "name, with a space and a double quote in it. Dropping it works only
    // if the migration quotes names it finds in the file.
    Inspect()->Execute("CREATE TABLE \"odd \"\"name\" (x INTEGER)");
    Inspect()->Execute("CREATE TABLE leftovers (x INTEGER)");
    StopAll();
    // First a start at the same version, which must leave the table, and then one at version 2,
    // which must remove it. Without the first half a start that drops foreign tables each time
    // would pass.
    StartItems("ItemsV1", 1);
    EXPECT_TRUE(Inspect()->TableExists("leftovers"));

    StopAll();
    StartItems("ItemsV1", 2);

    EXPECT_EQ(TableNames(),
              (std::vector<std::string>{"Variables", "_db_info", "items", "notes", "sqlite_sequence"}));
}

TEST_F(StartupTest, DowngradeIsTreatedLikeAnUpgrade) {
    StartItems("ItemsV1", 3);
    Inspect()->Execute("CREATE TABLE leftovers (x INTEGER)");
    StopAll();

    // From 3 to 2. The rebuild is set off by the versions being different and not by the stored
    // one being lower.
    StartItems("ItemsV1", 2);

    EXPECT_EQ(StoredVersion(), 2.0f);
    EXPECT_FALSE(Inspect()->TableExists("leftovers"));
}

TEST_F(StartupTest, InterruptedVersionWriteChangesNothingAndTheNextStartMigrates) {
    DataManager& store = StartItems("ItemsV1", 1);
    auto row = std::make_shared<ItemsV1::items>();
    row->amount = 3;
    store.AddRowData(row);
    Inspect()->Execute("CREATE TABLE leftovers (x INTEGER)");
    // The last statement of the migration fails, after every table was rebuilt.
    Inspect()->Execute(
        "CREATE TRIGGER stop_version BEFORE UPDATE ON _db_info BEGIN SELECT RAISE(ABORT, 'stopped'); END");
    // Taken with the trigger and the extra table in place, so the failed migration has to leave
    // both of those as well as the rows.
    const auto before = Snapshot();
    StopAll();
    ExpectErrors("stopped");

    StartItems("ItemsV2", 2);

    EXPECT_TRUE(log->Contains("stopped"));
    // RAISE(ABORT) undoes just the statement it stops. That the rebuilt tables are back in their
    // old form shows that the whole migration ran in one transaction and was rolled back.
    EXPECT_EQ(Snapshot(), before);
    EXPECT_FALSE(Inspect()->TableExists("Old_items"));

    StopAll();
    // With the trigger gone nothing else is repaired by hand: the file still says version 1, so
    // the next start tries the whole migration again.
    Inspect()->Execute("DROP TRIGGER stop_version");
    DataManager& again = StartItems("ItemsV2", 2);

    EXPECT_EQ(StoredVersion(), 2.0f);
    EXPECT_FALSE(Inspect()->TableExists("leftovers"));
    ASSERT_EQ(again.GetTableData<ItemsV2::items>().size(), 1u);
    EXPECT_EQ(again.GetTableData<ItemsV2::items>()[0]->amount, 3);
}

TEST_F(StartupTest, FailureInTheMiddleOfTheRebuildRollsEveryTableBack) {
    StartItems("ItemsV1", 1);
    StopAll();
    // notes is rebuilt after items; its copy fails on an id that cannot be an integer key.
    auto db = Inspect();
    // The table is replaced by one whose id is free text. Copying 'not a number' into an INTEGER
    // PRIMARY KEY makes SQLite fail with a datatype mismatch, by which time items has already been
    // rebuilt.
    db->Execute("DROP TABLE notes");
    db->Execute("CREATE TABLE notes (id TEXT, body TEXT)");
    db->Execute("INSERT INTO notes VALUES ('not a number', 'x')");
    db->Execute("INSERT INTO items (id, amount, label) VALUES (4, 40, 'kept')");
    // Closes this connection before the snapshot and the next start use the file.
    db.reset();
    const auto before = Snapshot();
    ExpectErrors("datatype mismatch");

    StartItems("ItemsV2", 2);

    EXPECT_TRUE(log->Contains("datatype mismatch"));
    EXPECT_EQ(Snapshot(), before);

    StopAll();
    // The text '8' converts to the integer 8 on its way into the key column, so the same copy now
    // goes through and the row is found under id 8.
    Inspect()->Execute("UPDATE notes SET id = '8'");
    DataManager& again = StartItems("ItemsV2", 2);

    EXPECT_EQ(StoredVersion(), 2.0f);
    EXPECT_EQ(again.GetRowData<ItemsV2::items>(4)->amount, 40);
    EXPECT_EQ(again.GetRowData<ItemsV1::notes>(8)->body, "x");
}

TEST_F(StartupTest, StaleOldTableOfAnEarlierInstallationDoesNotBlockTheMigration) {
    StartItems("ItemsV1", 1);
    StopAll();
    // It sits under the name the rebuild gives to the table it is replacing, so a plain rename of
    // items would fail because the name is taken. It has no rows, so nothing has to be taken in
    // from it.
    Inspect()->Execute("CREATE TABLE Old_items (id INTEGER, amount INTEGER)");

    StartItems("ItemsV1", 2);

    EXPECT_EQ(StoredVersion(), 2.0f);
    EXPECT_EQ(TableNames(),
              (std::vector<std::string>{"Variables", "_db_info", "items", "notes", "sqlite_sequence"}));
}

// An earlier installation's migration stopped after renaming items to Old_items: either before it
// made the new table, or after, with rows written to the new table since.
struct InterruptedCase {
    // Also returned as the name of the parameterised test, so it may hold only letters, digits and
    // underscores.
    const char* label;
    // Says where the earlier migration stopped. False leaves just Old_items in the file; true
    // leaves both tables, with newer data in items.
    bool newTableMade;
    std::vector<std::string> expected;  // id=amount/label after the migration
};

// The case's name, so that the test's name reads as the case.
void PrintTo(const InterruptedCase& c, std::ostream* out) {
    *out << c.label;
}

// Takes the start helpers from StartupTest and adds the parameter, so that GetParam works in the
// test body.
class InterruptedMigrationTest : public StartupTest, public ::testing::WithParamInterface<InterruptedCase> {};

TEST_P(InterruptedMigrationTest, RowsLeftInTheOldTableAreTakenIn) {
    const InterruptedCase& c = GetParam();
    StartItems("ItemsV1", 1);
    StopAll();
    {
        auto db = Inspect();
        // Brings about by hand the state that a stopped migration leaves. The store has been
        // stopped before this, and the block closes the connection before the next start.
        db->Execute("ALTER TABLE items RENAME TO Old_items");
        db->Execute("INSERT INTO Old_items (id, amount, label) VALUES (1, 10, 'old'), (2, 20, 'old')");
        if (c.newTableMade) {
            db->Execute("CREATE TABLE items (id INTEGER PRIMARY KEY, amount INTEGER, label TEXT)");
            // Id 2 is now in both tables. The newer row must win, giving 2=99/since, while id 1
            // exists only in the old table and is taken in as 1=10/old.
            db->Execute("INSERT INTO items VALUES (2, 99, 'since')");
        }
    }

    DataManager& store = StartItems("ItemsV1", 2);

    EXPECT_EQ(StoredVersion(), 2.0f);
    std::vector<std::string> rows;
    for (const auto& row : store.GetTableData<ItemsV1::items>()) {
        rows.push_back(std::to_string(row->id) + "=" + std::to_string(row->amount) + "/" + row->label);
    }
    // Sorting as text matches id order here because the ids have a single digit.
    std::sort(rows.begin(), rows.end());
    EXPECT_EQ(rows, c.expected);
    EXPECT_EQ(TableNames(),
              (std::vector<std::string>{"Variables", "_db_info", "items", "notes", "sqlite_sequence"}));
}

INSTANTIATE_TEST_SUITE_P(
    Stops, InterruptedMigrationTest,
    ::testing::Values(InterruptedCase{"before_the_new_table", false, {"1=10/old", "2=20/old"}},
                      InterruptedCase{"after_the_new_table", true, {"1=10/old", "2=99/since"}}),
    [](const ::testing::TestParamInfo<InterruptedCase>& info) { return std::string(info.param.label); });

// The stored version is truncated, not rounded or floored, before it is compared.
struct StoredVersionCase {
    const char* label;
    // An SQL literal that goes into the UPDATE as it stands, without quotes, so it is stored as a
    // number.
    const char* stored;
    // The version the store is started with, against which the truncated stored one is compared.
    int configured;
    bool migrates;
};

// The case's name, so that the test's name reads as the case.
void PrintTo(const StoredVersionCase& c, std::ostream* out) {
    *out << c.label;
}

class StoredVersionTest : public StartupTest, public ::testing::WithParamInterface<StoredVersionCase> {};

// Whether a migration ran is read off the extra table: it is dropped at a version change and left
// alone otherwise.
TEST_P(StoredVersionTest, FractionalVersionIsTruncated) {
    const StoredVersionCase& c = GetParam();
    StartItems("ItemsV1", 1);
    StopAll();
    Inspect()->Execute(std::string("UPDATE _db_info SET number = ") + c.stored +
                       " WHERE name = 'db_version'");
    Inspect()->Execute("CREATE TABLE leftovers (x INTEGER)");

    StartItems("ItemsV1", c.configured);

    EXPECT_EQ(Inspect()->TableExists("leftovers"), !c.migrates);
}

// The values are picked so that each wrong way of converting gives another answer. 1.9 becomes 1
// and equals 1, where rounding would give 2. 0.9 becomes 0 and differs from 1, where rounding
// would hide the change. -0.5 becomes 0 and equals 0, where flooring would give -1. The whole 2
// differs from 1 and migrates.
INSTANTIATE_TEST_SUITE_P(Versions, StoredVersionTest,
                         ::testing::Values(StoredVersionCase{"just_below_two", "1.9", 1, false},
                                           StoredVersionCase{"just_below_one", "0.9", 1, true},
                                           StoredVersionCase{"negative_fraction", "-0.5", 0, false},
                                           StoredVersionCase{"whole", "2", 1, true}),
                         [](const ::testing::TestParamInfo<StoredVersionCase>& info) {
                             return std::string(info.param.label);
                         });

TEST_F(StartupTest, VersionTableWithoutAVersionRowGetsOne) {
    {
        tessel::SQLiteConnection db(folder / "store.bytes", tessel::SQLiteOpenMode::ReadWriteCreate);
        db.Execute("CREATE TABLE _db_info ( name TEXT, number INTEGER, text TEXT )");
        // The table exists and is not empty, so finding it or counting its rows is not enough to
        // tell that a version is stored; the row has to be looked up by name.
        db.Execute("INSERT INTO _db_info VALUES ('author', 0, 'someone')");
    }

    StartItems("ItemsV1", 1);

    EXPECT_EQ(StoredVersion(), 1.0f);
    // Two rows: the one that was there is kept and the version is added beside it.
    EXPECT_EQ(Inspect()->QueryRows("SELECT count(*) AS n FROM _db_info")[0].Integer("n"), 2);
}

TEST_F(StartupTest, VariablesTableCreatedAtTheCurrentVersionWorksAtOnce) {
    StartItems("ItemsV1", 1);
    StopAll();
    // The version row stays, so no migration runs and the table has to be made by the start at an
    // unchanged version. The declared 10 must be readable from it straight away.
    Inspect()->Execute("DROP TABLE Variables");

    DataManager& again = StartItems("ItemsV1", 1);

    EXPECT_EQ(again.GetVariable("money").number, 10.0f);
}

TEST_F(StartupTest, ReadOnlyStoreOnlyEnsuresTheVersionTable) {
    {
        tessel::SQLiteConnection db(folder / "store.bytes", tessel::SQLiteOpenMode::ReadWriteCreate);
        db.Execute("CREATE TABLE items (id INTEGER PRIMARY KEY, amount INTEGER, label TEXT)");
        db.Execute("INSERT INTO items VALUES (1, 5, 'a')");
        db.Execute("CREATE TABLE leftovers (x INTEGER)");
    }

    DataManager& store = Start([](DataManager& s, DatabaseFile&) {
        s.dataTypesNamespace = "ItemsV1";
        // The configured 4 differs from what is stored, so a store allowed to write would migrate
        // here and drop the extra table.
        s.dataBaseVersion = 4;
        s.isReadOnly = true;
        s.enableDataCaching = true;
        s.dataVariablesDeclaration = {{"money", 1, ""}};
    });

    // The version table is made with 0 and the configured 4 is not written to it. The table list
    // below shows that Variables and notes were not made either.
    EXPECT_EQ(StoredVersion(), 0.0f);
    EXPECT_EQ(TableNames(), (std::vector<std::string>{"_db_info", "items", "leftovers"}));
    EXPECT_EQ(store.GetTableData<ItemsV1::items>().size(), 1u);
    EXPECT_FALSE(store.cache().contains("Variables"));
}

TEST_F(StartupTest, WithoutCachingNoCacheExists) {
    // The third argument turns caching off; the tables are still set up, but no cache is filled
    // for them.
    DataManager& store = StartItems("ItemsV1", 1, false);
    EXPECT_TRUE(store.cache().empty());
}

TEST_F(StartupTest, ConfigurationErrorsStopTheStartUp) {
    ExpectErrors("Namespace of data types required");
    ExpectErrors("No data types registered in namespace 'NoSuchTypes'");
    // Leaves the namespace unset, which is refused before any types are looked up.
    Start([](DataManager&, DatabaseFile&) {});
    EXPECT_TRUE(log->Contains("Namespace of data types required"));

    Start([](DataManager& s, DatabaseFile&) { s.dataTypesNamespace = "NoSuchTypes"; });
    EXPECT_TRUE(log->Contains("No data types registered in namespace 'NoSuchTypes'"));
    // Neither start made a file, so the configuration is checked before the database is opened.
    EXPECT_FALSE(std::filesystem::exists(folder / "store.bytes"));
}

TEST_F(StartupTest, DamagedWorkingFileIsKeptBesideAndANewOneStarted) {
    ExpectErrors("is damaged");
    const std::string garbage(4096, 'x');
    // Longer than a database header but without SQLite's signature at the start, so SQLite refuses
    // it as not a database.
    data_test::WriteFile(folder / "store.bytes", garbage);

    DataManager& store = StartItems("ItemsV1", 1);

    EXPECT_EQ(store.GetVariable("money").number, 10.0f);
    const std::vector<std::string> aside = KeptAside();
    ASSERT_EQ(aside.size(), 1u);
    // The bytes are compared and not just the name, since the point of keeping the file is that
    // its content can still be recovered.
    EXPECT_EQ(data_test::ReadFile(folder / aside[0]), garbage);
    EXPECT_TRUE(log->Contains("Database file '" + (folder / "store.bytes") + "' is damaged"));
    EXPECT_TRUE(log->Contains("kept it as '" + (folder / aside[0]) + "' and started a new one"));

    // The next start finds a good file and leaves the kept one alone.
    StopAll();
    // Without this the first start's message would still be in the log and the check below would
    // fail.
    log->Clear();
    StartItems("ItemsV1", 1);
    EXPECT_FALSE(log->Contains("damaged"));
}

// A file that is not a database at all and a database cut short (its later pages gone, a
// "malformed" image) are both damage. SQLite settles or discards a journal it can read when it
// opens the file; what it leaves beside the damaged file goes aside with it, so that nothing of
// the old file is applied to the new one.
TEST_F(StartupTest, DamagedFilesOfEitherKindAreKeptAsideWithWhatIsLeftOfTheirJournals) {
    ExpectErrors("is damaged");
    struct Case {
        const char* kind;
        std::function<void(const std::string& path)> damage;
    };
    const Case cases[] = {
        {"not a database",
         [](const std::string& path) { data_test::WriteFile(path, std::string(4096, 'x')); }},
        {"truncated",
         [](const std::string& path) {
             {
                 tessel::SQLiteConnection db(path, tessel::SQLiteOpenMode::ReadWriteCreate);
                 db.Execute("CREATE TABLE filler (body TEXT)");
                 // 64 rows of 2000 bytes come to 128000 bytes, far more than four pages. The
                 // tables created after them therefore get their pages near the end of the file.
                 for (int i = 0; i < 64; ++i) {
                     db.Execute("INSERT INTO filler VALUES (?)", std::string(2000, 'f'));
                 }
                 db.Execute("CREATE TABLE _db_info ( name TEXT, number INTEGER, text TEXT )");
                 db.Execute("INSERT INTO _db_info (name, number) VALUES ('db_version', 1)");
                 db.Execute("CREATE TABLE items (id INTEGER PRIMARY KEY, amount INTEGER, label TEXT)");
             }
             // Keeps the first four pages of 4096 bytes. The header is intact, so SQLite accepts
             // the file as a database, but the schema refers to pages that are gone.
             std::filesystem::resize_file(path, 4 * 4096);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        const std::string path = folder / "store.bytes";
        c.damage(path);
        // Read back after the damage, because the truncated file's bytes are not known in advance.
        const std::string damaged = data_test::ReadFile(path);
        const std::string journal(512, 'j');
        const std::string sharedMemory(128, 's');
        data_test::WriteFile(path + "-journal", journal);
        data_test::WriteFile(path + "-shm", sharedMemory);

        DataManager& store = StartItems("ItemsV1", 1);

        EXPECT_EQ(store.GetVariable("money").number, 10.0f) << "a new file serves";
        EXPECT_TRUE(log->Contains("Database file '" + path + "' is damaged"));
        const std::vector<std::string> aside = KeptAside();
        // Picks the database itself from among its companions. After the common beginning its name
        // has no further dash, while one that moved along ends in something like -shm.
        const auto kept = std::find_if(aside.begin(), aside.end(), [](const std::string& name) {
            return name.find('-', std::string("store.bytes.corrupt-").size()) == std::string::npos;
        });
        ASSERT_NE(kept, aside.end());
        EXPECT_EQ(data_test::ReadFile(folder / *kept), damaged);
        // The companion keeps its suffix on the new name, so it still belongs to the file it was
        // left by.
        EXPECT_EQ(data_test::ReadFile(folder / (*kept + "-shm")), sharedMemory);
        // Asks for different content and not for absence, so a new file that has such a companion
        // of its own does not fail the check.
        EXPECT_NE(data_test::ReadFile(path + "-shm"), sharedMemory) << "left beside the new file";
        EXPECT_NE(data_test::ReadFile(path + "-journal"), journal) << "left beside the new file";

        StopAll();
        log->Clear();
        // The kept files have to go too, or the next case would find this case's among its own.
        for (const auto& entry : std::filesystem::directory_iterator(folder.path())) {
            if (entry.is_regular_file()) {
                std::filesystem::remove(entry.path());
            }
        }
    }
}

// A working file of no bytes (a crash right after it was created, a disk that filled) is a
// database with nothing in it: the store starts in it as in a new one, and nothing is called damaged.
TEST_F(StartupTest, ZeroLengthWorkingFileServesAsANewStore) {
    data_test::WriteFile(folder / "store.bytes", "");

    DataManager& store = StartItems("ItemsV1", 1);

    EXPECT_EQ(store.GetVariable("money").number, 10.0f);
    EXPECT_EQ(StoredVersion(), 1.0f);
    // Empty lists and an empty text: the start treated the file as new and neither moved it aside
    // nor told the player of a problem.
    EXPECT_TRUE(KeptAside().empty());
    EXPECT_TRUE(SaveProblem::text().empty());
}

TEST_F(StartupTest, DamagedShippedCopyIsReportedOnceAndNotMovedAsideAgain) {
    ExpectErrors("file is not a database");
    // Both the working file and the copy meant to replace it are bad, with different bytes. Moving
    // the first aside and copying the second in its place leaves the store with a damaged file
    // again.
    data_test::WriteFile(folder / "store.bytes", std::string(4096, 'x'));
    data_test::WriteFile(dataFolder + "/shipped.bytes", std::string(4096, 'y'));

    DataManager& store = Start([](DataManager& s, DatabaseFile& f) {
        f.shippedFileName = "shipped.bytes";
        s.dataTypesNamespace = "ItemsV1";
    });

    // After the second failure the store falls back to a database in memory instead of trying the
    // same copy once more.
    EXPECT_TRUE(store.sqlite() != nullptr && store.sqlite()->Path() == ":memory:") << "plays in memory";
    EXPECT_TRUE(log->Contains("Database file '" + (folder / "store.bytes") +
                              "' cannot be used: file is not a database; playing without saving"));
    // One file aside, the original one. The bad shipped copy is not kept, since it can be had
    // again from the installed data.
    EXPECT_EQ(KeptAside().size(), 1u);
}

// What stands at the working file's path, or at its journal's, cannot be a database: the store
// plays in memory and says nothing is saved, and leaves the path as it found it.
TEST_F(StartupTest, AWorkingFileThatCannotBeOpenedMeansPlayingWithoutSaving) {
    namespace fs = std::filesystem;
    ExpectErrors("playing without saving");
    const std::string path = folder / "store.bytes";
    struct Case {
        const char* what;
        std::function<void()> make;
        // The reason as it must appear in the middle of the message, between the path and the note
        // about not saving.
        std::string why;
    };
    const Case cases[] = {
        {"a folder", [&] { fs::create_directory(path); }, "'" + path + "' is not a regular file"},
        {"a pipe", [&] { ASSERT_EQ(mkfifo(path.c_str(), 0644), 0); }, "'" + path + "' is not a regular file"},
        {"a link to /dev/null", [&] { fs::create_symlink("/dev/null", path); },
         "'" + path + "' is not a regular file"},
        {"a link to nothing", [&] { fs::create_symlink(folder / "gone", path); },
         "'" + path + "' is a link to nothing"},
        {"a folder as its write-ahead log", [&] { fs::create_directory(path + "-wal"); },
         "'" + path + "-wal' is not a regular file"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // SaveProblem and the log outlive a store, so the previous case's text is removed before
        // it can satisfy this one.
        SaveProblem::Clear();
        log->Clear();
        c.make();
        // Looks at the entry itself and does not follow a link. In the case of the write-ahead log
        // there is nothing at the path, and the later check then says that the store did not
        // create a file there.
        const auto type = fs::symlink_status(path).type();

        DataManager& store = StartItems("ItemsV1", 1);

        EXPECT_EQ(store.GetVariable("money").number, 10.0f);
        store.SetVariable("money", 11);
        EXPECT_EQ(store.GetVariable("money").number, 11.0f);
        auto row = std::make_shared<ItemsV1::items>();
        // The store in memory starts empty, so the first row gets id 1; reads and writes work
        // although nothing is saved.
        EXPECT_EQ(store.AddRowData(row), 1);
        const std::string line =
            "Database file '" + path + "' cannot be used: " + c.why + "; playing without saving";
        EXPECT_TRUE(log->Contains(line)) << line;
        EXPECT_EQ(SaveProblem::text(), line);
        StopAll();
        EXPECT_EQ(fs::symlink_status(path).type(), type) << "left as it was";
        // Opening a link to nothing with permission to create would make the file it points to, so
        // that target has to stay missing.
        EXPECT_FALSE(fs::exists(folder / "gone"));
        // For a link this removes the link and not what it points to, so /dev/null is not touched.
        // It does nothing when the path does not exist.
        fs::remove_all(path);
        fs::remove_all(path + "-wal");
    }
    SaveProblem::Clear();
}

TEST_F(StartupTest, MissingInstalledFileIsAClearErrorAndTheStoreRefusesWork) {
    ExpectErrors("texts.bytes");
    DataManager& store = Start([](DataManager& s, DatabaseFile& f) {
        f.fileName = "texts.bytes";
        f.location = DatabaseLocation::InstalledData;
        f.access = DatabaseAccess::ReadOnly;
        s.dataTypesNamespace = "L10nTypes";
        s.isReadOnly = true;
        s.enableDataCaching = true;
    });

    EXPECT_TRUE(log->Contains("Database file '" + dataFolder + "/texts.bytes' is missing"));
    // A missing installed file is not replaced by a database in memory, unlike a working file that
    // cannot be opened. The store is left without a connection, and the calls below throw instead
    // of returning empty data.
    EXPECT_EQ(store.sqlite(), nullptr);
    EXPECT_THROW(store.GetTableData<MetricsTypes::game_results>(), DataManagerException);
    EXPECT_THROW(store.GetVariable("money"), DataManagerException);
}

TEST_F(StartupTest, DamagedInstalledFileIsReportedAndLeftInPlace) {
    ExpectErrors("file is not a database");
    data_test::WriteFile(dataFolder + "/texts.bytes", std::string(2048, 'z'));

    DataManager& store = Start([](DataManager& s, DatabaseFile& f) {
        f.fileName = "texts.bytes";
        f.location = DatabaseLocation::InstalledData;
        f.access = DatabaseAccess::ReadOnly;
        s.dataTypesNamespace = "L10nTypes";
        s.isReadOnly = true;
    });

    EXPECT_TRUE(log->Contains("Database file '" + dataFolder +
                              "/texts.bytes' cannot be used: file is not a database"));
    EXPECT_EQ(data_test::ReadFile(dataFolder + "/texts.bytes"), std::string(2048, 'z'));
    // The count is one, so the damaged file was neither copied aside nor given a journal in the
    // installed folder.
    EXPECT_EQ(
        std::distance(std::filesystem::directory_iterator(dataFolder), std::filesystem::directory_iterator()),
        1);
    EXPECT_EQ(store.sqlite(), nullptr);
}

TEST_F(StartupTest, InstalledFileIsReadWhereItIsWithoutAWorkingCopy) {
    {
        tessel::SQLiteConnection db(dataFolder + "/texts.bytes", tessel::SQLiteOpenMode::ReadWriteCreate);
        db.Execute("CREATE TABLE items (id INTEGER PRIMARY KEY, amount INTEGER, label TEXT)");
        db.Execute("INSERT INTO items VALUES (3, 5, 'shipped')");
    }
    // Lists the folder for working files, which must look the same before and after the start: no
    // working copy and nothing beside one.
    const auto files = [&] {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(folder.path())) {
            names.push_back(entry.path().filename().string());
        }
        return names;
    };
    const auto before = files();

    DataManager& store = Start([](DataManager& s, DatabaseFile& f) {
        f.fileName = "texts.bytes";
        f.location = DatabaseLocation::InstalledData;
        f.access = DatabaseAccess::ReadOnly;
        s.dataTypesNamespace = "ItemsV1";
        s.isReadOnly = true;
        s.enableDataCaching = true;
    });

    EXPECT_EQ(store.GetRowData<ItemsV1::items>(3)->label, "shipped");
    EXPECT_EQ(files(), before);
    tessel::SQLiteConnection db(dataFolder + "/texts.bytes", tessel::SQLiteOpenMode::ReadOnly);
    // Checks on a connection of its own that even the version table was not added. A read-only
    // store on a working file does add that table, so the file's access setting makes the
    // difference here.
    EXPECT_FALSE(db.TableExists("_db_info"));
}

// A write-ahead file stays one between runs, so no start or stop switches its journal (each switch
// waits for the disk); a clean stop copies the log back and leaves nothing beside the file.
TEST_F(StartupTest, AWriteAheadFileStaysSoBetweenRunsAndLeavesNoLogBehind) {
    StartWriteAhead().SetVariable("money", 25);
    // The stop has to come before the file is read, since closing the last connection is what
    // copies the log back and removes it.
    StopAll();

    const std::string path = folder / "store.bytes";
    const std::string header = data_test::ReadFile(path).substr(0, 20);
    // Bytes 18 and 19 of the header hold the write and read format. 2 in both marks a write-ahead
    // file, and 1 would mean that the stop had switched it back to a rollback journal.
    EXPECT_EQ(header[18], 2) << "written as a write-ahead file";
    EXPECT_EQ(header[19], 2) << "read as a write-ahead file";
    EXPECT_FALSE(std::filesystem::exists(path + "-wal"));
    EXPECT_FALSE(std::filesystem::exists(path + "-shm"));
    EXPECT_EQ(StartWriteAhead().GetVariable("money").number, 25.0f);
}

// A file removed without its journals (by hand, say) leaves them beside its name; the shipped copy
// made in its place must not get them played into it.
TEST_F(StartupTest, JournalsLeftBesideAMissingWorkingFileAreNotPlayedIntoItsCopy) {
    {
        tessel::SQLiteConnection db(dataFolder + "/shipped.bytes", tessel::SQLiteOpenMode::ReadWriteCreate);
        db.Execute("CREATE TABLE items (id INTEGER PRIMARY KEY, amount INTEGER, label TEXT)");
        db.Execute("INSERT INTO items VALUES (2, 6, 'from the package')");
    }
    const std::string path = folder / "store.bytes";
    {
        // A log holding commits the file never got, as a killed run leaves it.
        tessel::SQLiteConnection db(path, tessel::SQLiteOpenMode::ReadWriteCreate);
        db.SetJournal(tessel::SQLiteJournal::WriteAhead);
        // Keeps SQLite from copying the log into the file by itself, so the commits below stay in
        // the log.
        db.Execute("PRAGMA wal_autocheckpoint = 0");
        db.Execute("CREATE TABLE items (id INTEGER PRIMARY KEY, amount INTEGER, label TEXT)");
        db.Execute("INSERT INTO items VALUES (2, 7, 'from the removed file')");
        // Copied while the connection is open, because closing it would move the commits into the
        // file and delete the log.
        std::filesystem::copy_file(path + "-wal", folder / "kept-wal");
    }
    std::filesystem::remove(path);
    // Puts the log back under the name SQLite looks for, now with no database beside it.
    std::filesystem::rename(folder / "kept-wal", path + "-wal");
    data_test::WriteFile(path + "-journal", std::string(512, 'j'));

    DataManager& store = Start([](DataManager& s, DatabaseFile& f) {
        f.shippedFileName = "shipped.bytes";
        f.journal = tessel::SQLiteJournal::WriteAhead;
        s.dataTypesNamespace = "ItemsV1";
        s.enableDataCaching = true;
    });

    // Both sources have a row with id 2, so the label tells which file it came from. Had the old
    // log been applied, it would read 'from the removed file'.
    EXPECT_EQ(store.GetRowData<ItemsV1::items>(2)->label, "from the package");
    // Pages from another database's log could also damage the copy without changing this row, so
    // the whole file is checked.
    EXPECT_EQ(Inspect()->QueryRows("PRAGMA integrity_check")[0].Text("integrity_check"), "ok");
}

TEST_F(StartupTest, ShippedDatabaseIsCopiedIntoAMissingWorkingFileOnly) {
    {
        tessel::SQLiteConnection db(dataFolder + "/shipped.bytes", tessel::SQLiteOpenMode::ReadWriteCreate);
        db.Execute("CREATE TABLE items (id INTEGER PRIMARY KEY, amount INTEGER, label TEXT)");
        db.Execute("INSERT INTO items VALUES (2, 6, 'from the package')");
    }
    // Shared by both starts, so the one difference between them is that the working file exists
    // the second time.
    auto configure = [](DataManager& s, DatabaseFile& f) {
        f.shippedFileName = "shipped.bytes";
        s.dataTypesNamespace = "ItemsV1";
        s.enableDataCaching = true;
    };
    DataManager& store = Start(configure);
    EXPECT_EQ(store.GetRowData<ItemsV1::items>(2)->label, "from the package");
    // The deletion is the mark to look for: if the second start copied the shipped file again, row
    // 2 would be back.
    store.DeleteRowData<ItemsV1::items>(2);

    StopAll();
    DataManager& again = Start(configure);

    EXPECT_TRUE(again.GetTableData<ItemsV1::items>().empty());
}

// Files and folders the player's account cannot write, each met by a store start in a process
// that file permissions bind. What the store logged and what it still does comes back as text.
TEST_F(StartupTest, UnwritableFilesAndFoldersAreNoticedAtStartUp) {
    struct Case {
        const char* what;
        std::function<void()> before;  // as the owner, before the permissions change
        // Also tells the loop whether there is a file to set the mode on; 0 skips that step.
        int fileMode;                  // 0 when there is no file
        int folderMode;
        std::vector<std::string> expected;  // lines the report must hold
        int logMode = 0;                    // of a write-ahead log beside the file; 0 when there is none
    };
    const std::string path = folder / "store.bytes";
    // Makes a sound file with the store itself, in the ordinary way, and stops it so that nothing
    // is open when the modes change.
    const auto goodFile = [&] {
        StartItems("ItemsV1", 1);
        StopAll();
    };
    const auto damagedFile = [&] { data_test::WriteFile(path, std::string(4096, 'x')); };
    const Case cases[] = {
        {"read-only file",
         goodFile,
         0444,
         0755,
         {"error: Database file '" + path + "' cannot be written: Permission denied", "money: 10",
          "save problem: Database file '" + path + "' cannot be written: Permission denied"}},
        {"read-only folder",
         goodFile,
         0644,
         0555,
         {"error: Database file '" + path + "' cannot be written: folder '" + folder.path() +
              "': Permission denied",
          "money: 10", "save problem: Database file '" + path + "' cannot be written"}},
        {"read-only write-ahead log",
         [&] {
             goodFile();
             // An empty log is enough here: what matters is that it exists and gets mode 0444
             // while the database and the folder stay writable.
             data_test::WriteFile(path + "-wal", "");
         },
         0644,
         0755,
         {"error: Database file '" + path + "' cannot be written: '" + path + "-wal': Permission denied",
          "money: 10", "save problem: Database file '" + path + "' cannot be written"},
         0444},
        {"write-ahead file in a read-only folder",
         [&] {
             // The file keeps its write-ahead mark after a clean stop. Opening it again calls for
             // companion files, which a read-only folder does not allow, yet the stored 10 must
             // still be readable.
             StartWriteAhead();
             StopAll();
         },
         0644,
         0555,
         {"error: Database file '" + path + "' cannot be written: folder '" + folder.path() +
              "': Permission denied",
          "money: 10", "save problem: Database file '" + path + "' cannot be written"}},
        {"write-ahead file with the log of a killed run in a read-only folder",
         [&] {
             StartWriteAhead();
             StopAll();
             // A child process stands for the killed run. Leaving by _exit skips the destructors,
             // so the connection is not closed and the log is not copied back into the file.
             const pid_t child = fork();
             if (child == 0) {
                 tessel::SQLiteConnection db(path, tessel::SQLiteOpenMode::ReadWrite);
                 db.Execute("UPDATE Variables SET number = 12 WHERE name = 'money'");
                 _exit(0);  // no close: the log keeps the commit
             }
             // Waits until the child has ended, so the commit is in the log before the modes
             // change. The expected money is 12, which can be read only if that log is taken into
             // account.
             waitpid(child, nullptr, 0);
         },
         0644,
         0555,
         {"error: Database file '" + path + "' cannot be written: folder '" + folder.path() +
              "': Permission denied",
          "money: 12", "save problem: Database file '" + path + "' cannot be written"}},
        {"damaged file in a read-only folder",
         damagedFile,
         0644,
         0555,
         {"error: Database file '" + path +
              "' is damaged (file is not a database) and cannot be kept aside: Permission denied; playing "
              "without saving",
          "money: 10", "connection: open"}},
        {"empty read-only folder",
         [] {},
         0,
         0555,
         {"error: Database file '" + path + "' cannot be created: Permission denied; playing without saving",
          "money: 10", "save problem: Database file '" + path + "' cannot be created: Permission denied"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.before();
        // The part inside runs in another process, so what it changes in memory does not reach
        // this one. That is why the log, the variable and the save problem are gathered into one
        // text there and checked here.
        const auto report = testing_support::RunWithoutPrivileges(folder.path(), [&] {
            if (c.fileMode != 0) {
                std::filesystem::permissions(path, std::filesystem::perms(c.fileMode));
            }
            if (c.logMode != 0) {
                std::filesystem::permissions(path + "-wal", std::filesystem::perms(c.logMode));
            }
            std::filesystem::permissions(folder.path(), std::filesystem::perms(c.folderMode));
            // Drops what the preparation logged, so the report holds the messages of the start
            // under test.
            log->Clear();
            DataManager& store = StartItems("ItemsV1", 1);
            std::string text;
            for (const auto& entry : log->Entries()) {
                if (entry.level == tessel::LogLevel::Error) {
                    text += "error: " + entry.message + "\n";
                }
            }
            try {
                text +=
                    "money: " + std::to_string(static_cast<int>(store.GetVariable("money").number)) + "\n";
            } catch (const DataManagerException& refused) {
                text += std::string("money: ") + refused.what() + "\n";
            }
            text += std::string("connection: ") + (store.sqlite() != nullptr ? "open" : "none") + "\n";
            text += "save problem: " + SaveProblem::text() + "\n";
            return text;
        });
        // No report means that such a process could not be made, in which case the modes would
        // prove nothing, so the test is skipped and not failed.
        if (!report) {
            GTEST_SKIP() << "no process bound by file permissions could be made";
        }
        for (const std::string& line : c.expected) {
            // Searches for a part of the report, so an expected entry may leave off the end of a
            // line, as several of the save problem entries do.
            EXPECT_NE(report->find(line), std::string::npos) << line << "\nin:\n" << *report;
        }
        // Empties the folder, so that the next case's preparation starts without this one's
        // database, log or journal.
        for (const auto& entry : std::filesystem::directory_iterator(folder.path())) {
            if (entry.is_regular_file()) {
                std::filesystem::remove(entry.path());
            }
        }
    }
}

}  // namespace
