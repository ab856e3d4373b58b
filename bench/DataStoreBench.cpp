/*
 * Measures the metrics store's reads, writes, start-up and migration beside raw SQLite benchmarks
 * that do comparable work on the same kind of file. A MetricsHarness gives a benchmark its own
 * folder, engine and store: Start brings the store up, FillPlayed or MigrationSource puts rows in
 * its file, and Stop takes it down. The row and variable benchmarks keep the store running and
 * time the loop body, whereas start-up and migration set each iteration's time by hand, which
 * leaves preparing the file and stopping the store out of it.
 */
#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "RawDatabase.h"
#include "data/DataManager.h"
#include "data/MetricsTypes/achievements_log.h"
#include "data/MetricsTypes/game_results.h"
#include "engine/core/Debug.h"
#include "engine/core/Lifecycle.h"
#include "engine/core/Object.h"
#include "engine/loop/Engine.h"
#include "engine/platform/Application.h"
#include "scenes/DataStores.h"
#include "support/TempFolder.h"

namespace {

using Clock = std::chrono::steady_clock;
using MetricsTypes::achievements_log;
using MetricsTypes::game_results;

// The metrics store as the globals scene makes it, on a file in a fresh folder; started and
// stopped at will.
class MetricsHarness {
public:
    // The reset comes first so that it cannot undo the path set next. Only errors reach stderr,
    // which keeps ordinary log lines out of the printed results.
    MetricsHarness() {
        tessel::Application::ResetToDefaults();
        tessel::Application::SetPersistentDataPath(folder_.path());
        tessel::Debug::ClearSinks();
        tessel::Debug::AddSink(std::make_shared<tessel::StderrSink>(tessel::LogLevel::Error));
    }
    ~MetricsHarness() {
        // The store goes first, while its engine and folder still exist; folder_ is declared
        // before the other members and so is destroyed after them.
        Stop();
        engine_.reset();
        tessel::Application::ResetToDefaults();
    }

    // Creates the store's object; its start-up runs before this returns.
    DataManager& Start() {
        tessel::Lifecycle::ConstructionScope scope;
        // A second Start without a Stop between them would overwrite root_, and this harness could
        // no longer destroy the first object.
        root_ = &tessel::Object::Create("Stores");
        store_ = &DataStores::BuildMetrics(root_->transform());
        return *store_;
    }
    void Stop() {
        // The null test lets the destructor call Stop after a benchmark already has. A reference
        // returned by Start must not be used past this point.
        if (root_ != nullptr) {
            tessel::DestroyImmediate(*root_);
        }
        root_ = nullptr;
        store_ = nullptr;
    }
    std::string File() const { return folder_ / kMetricsFileName; }
    // Puts a saved copy in place of the store's file (the store stopped).
    void Restore(const std::string& copy) {
        // SQLite keeps these beside the main file; a leftover log or journal of the replaced
        // database could be applied to the restored copy. A file that does not exist is no error
        // for remove.
        for (const char* suffix : {"-wal", "-shm", "-journal"}) {
            std::filesystem::remove(File() + suffix);
        }
        std::filesystem::copy_file(copy, File(), std::filesystem::copy_options::overwrite_existing);
    }
    std::string Path(const std::string& name) const { return folder_ / name; }

private:
    testing_support::TempFolder folder_{"cardrow-bench-store"};
    std::unique_ptr<tessel::Engine> engine_ = std::make_unique<tessel::Engine>();
    tessel::Object* root_ = nullptr;
    DataManager* store_ = nullptr;
};

// Eight rows make a game: rows 0 to 7 get game_id 1 and row 7 is the final round, then row 8
// starts game 2. Dates lie 97 seconds apart, so 1,000 rows span 96,903 seconds, a little over a
// day.
std::vector<std::shared_ptr<achievements_log>> LogRows(int count) {
    std::vector<std::shared_ptr<achievements_log>> rows;
    for (int i = 0; i < count; ++i) {
        auto row = std::make_shared<achievements_log>();
        row->game_id = 1 + i / 8;
        row->duration = 60 + i % 90;
        row->date = 1790000000 + i * 97;
        row->prize = 150 + i % 4 * 50;
        row->player_id = 1 + i % 4;
        row->final_round = i % 8 == 7 ? 1 : 0;
        rows.push_back(row);
    }
    return rows;
}

// Every third row is a win: rows 0, 3, 6 and so on, 34 of the 100 that FillPlayed adds.
std::vector<std::shared_ptr<game_results>> ResultRows(int count) {
    std::vector<std::shared_ptr<game_results>> rows;
    for (int i = 0; i < count; ++i) {
        auto row = std::make_shared<game_results>();
        row->duration = 600 + i;
        row->datetime = "2026-12-" + std::to_string(1 + i % 28) + " 12:00:00";
        row->rounds = 8;
        row->money = i % 3 == 0 ? 900 : -20;
        row->is_win = i % 3 == 0 ? 1 : 0;
        rows.push_back(row);
    }
    return rows;
}

// A file a player has used a while: 1,000 logged rounds, 100 finished matches.
void FillPlayed(DataManager& store) {
    store.AddTableData(LogRows(1000));
    store.AddTableData(ResultRows(100));
}

void BM_VariableRead(benchmark::State& state) {
    MetricsHarness harness;
    DataManager& store = harness.Start();
    for (auto _ : state) {
        // DoNotOptimize keeps the compiler from dropping a read whose result is unused.
        benchmark::DoNotOptimize(store.GetVariable("money"));
    }
}
BENCHMARK(BM_VariableRead);

void BM_RawSelectVariable(benchmark::State& state) {
    MetricsHarness harness;
    DataManager& store = harness.Start();
    RawDatabase raw(harness.File());
    raw.MatchJournal(store.Database());
    // Prepared once outside the loop, so an iteration pays for binding and running but not for
    // parsing the SQL.
    RawDatabase::Statement select(raw, "SELECT number, text FROM Variables WHERE name = ?");
    const std::string name = "money";
    for (auto _ : state) {
        benchmark::DoNotOptimize(select.Bind(1, name).Run());
    }
}
BENCHMARK(BM_RawSelectVariable);

void BM_VariableWrite(benchmark::State& state) {
    MetricsHarness harness;
    DataManager& store = harness.Start();
    int32_t value = 0;
    for (auto _ : state) {
        // The value rises on each pass, so no write repeats the one before.
        store.SetVariable("money", ++value);
    }
}
BENCHMARK(BM_VariableWrite)->Unit(benchmark::kMicrosecond);

// One write of a variable's value as the store's own UPDATE would do it, each its own commit.
void BM_RawUpdateVariable(benchmark::State& state) {
    MetricsHarness harness;
    DataManager& store = harness.Start();
    RawDatabase raw(harness.File());
    raw.MatchJournal(store.Database());
    RawDatabase::Statement update(raw, "UPDATE Variables SET number = ?, text = ? WHERE name = ?");
    const std::string name = "money";
    const std::string text;
    double value = 0;
    for (auto _ : state) {
        update.Bind(1, ++value).Bind(2, text).Bind(3, name).Run();
    }
}
BENCHMARK(BM_RawUpdateVariable)->Unit(benchmark::kMicrosecond);

void BM_TableRowRead(benchmark::State& state) {
    MetricsHarness harness;
    DataManager& store = harness.Start();
    FillPlayed(store);
    int32_t id = 0;
    for (auto _ : state) {
        // The remainder is taken before the 1 is added, so ids run from 1 to 1000 and then start
        // again at 1, matching the 1,000 rows of FillPlayed. Another row count there needs the
        // same change here and in BM_RawSelectRow.
        benchmark::DoNotOptimize(store.GetRowData<achievements_log>(1 + id++ % 1000));
    }
}
BENCHMARK(BM_TableRowRead);

void BM_RawSelectRow(benchmark::State& state) {
    MetricsHarness harness;
    DataManager& store = harness.Start();
    FillPlayed(store);
    RawDatabase raw(harness.File());
    raw.MatchJournal(store.Database());
    RawDatabase::Statement select(raw, "SELECT * FROM achievements_log WHERE id = ?");
    int64_t id = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(select.Bind(1, 1 + id++ % 1000).Run());
    }
}
BENCHMARK(BM_RawSelectRow);

void BM_TableRowAdd(benchmark::State& state) {
    MetricsHarness harness;
    DataManager& store = harness.Start();
    FillPlayed(store);
    // Copying the shared_ptr keeps the row alive after the temporary vector is gone.
    const auto sample = LogRows(1)[0];
    for (auto _ : state) {
        // The store receives a shared_ptr, so each pass hands it a new object rather than the same
        // one again. The copy is part of the measured time, and rows accumulate as the loop runs.
        store.AddRowData(std::make_shared<achievements_log>(*sample));
    }
}
BENCHMARK(BM_TableRowAdd)->Unit(benchmark::kMicrosecond);

void BM_RawInsertRow(benchmark::State& state) {
    MetricsHarness harness;
    DataManager& store = harness.Start();
    FillPlayed(store);
    RawDatabase raw(harness.File());
    raw.MatchJournal(store.Database());
    RawDatabase::Statement insert(raw,
                                  "INSERT INTO achievements_log (game_id, duration, date, prize, player_id, "
                                  "final_round) VALUES (?, ?, ?, ?, ?, ?)");
    const auto sample = LogRows(1)[0];
    for (auto _ : state) {
        // The braces widen the fields to 64 bits and would not compile if a field's type needed
        // narrowing.
        insert.Bind(1, int64_t{sample->game_id})
            .Bind(2, int64_t{sample->duration})
            .Bind(3, int64_t{sample->date})
            .Bind(4, int64_t{sample->prize})
            .Bind(5, int64_t{sample->player_id})
            .Bind(6, int64_t{sample->final_round})
            .Run();
    }
}
BENCHMARK(BM_RawInsertRow)->Unit(benchmark::kMicrosecond);

// The start-up of the store on the file of a player who has played a while.
void BM_MetricsStartup(benchmark::State& state) {
    MetricsHarness harness;
    // A first start puts the rows in, and the Stop after it ends that store, so the loop times
    // starts on a file that is already filled.
    FillPlayed(harness.Start());
    harness.Stop();
    for (auto _ : state) {
        const auto start = Clock::now();
        harness.Start();
        state.SetIterationTime(std::chrono::duration<double>(Clock::now() - start).count());
        harness.Stop();
    }
}
BENCHMARK(BM_MetricsStartup)->UseManualTime()->Unit(benchmark::kMillisecond);

// What that start-up has to read at least: the version, the variables and every row it caches.
void BM_RawStartupReads(benchmark::State& state) {
    MetricsHarness harness;
    FillPlayed(harness.Start());
    harness.Stop();
    for (auto _ : state) {
        const auto start = Clock::now();
        {
            // The enclosing block closes the connection before the clock is read, so opening, the
            // four reads and closing all count.
            RawDatabase raw(harness.File());
            RawDatabase::Statement(raw, "SELECT number FROM _db_info WHERE name = 'db_version'").Run();
            RawDatabase::Statement(raw, "SELECT * FROM Variables").Run();
            RawDatabase::Statement(raw, "SELECT * FROM achievements_log").Run();
            RawDatabase::Statement(raw, "SELECT * FROM game_results").Run();
        }
        state.SetIterationTime(std::chrono::duration<double>(Clock::now() - start).count());
    }
}
BENCHMARK(BM_RawStartupReads)->UseManualTime()->Unit(benchmark::kMillisecond);

// A file whose rows were written under an earlier schema version: 10,000 logged rounds.
std::string MigrationSource(MetricsHarness& harness) {
    DataManager& store = harness.Start();
    store.AddTableData(LogRows(10000));
    harness.Stop();
    {
        RawDatabase raw(harness.File());
        // Only the version number is put back; the tables keep their present layout. The next
        // Start then finds version 0 and has to migrate.
        raw.Execute("UPDATE _db_info SET number = 0 WHERE name = 'db_version'");
    }
    const std::string source = harness.Path("source.bytes");
    // The block above has closed its connection before the file is copied. copy_file throws when
    // the target exists, so this can run only once per harness.
    std::filesystem::copy_file(harness.File(), source);
    return source;
}

void BM_MetricsMigration(benchmark::State& state) {
    MetricsHarness harness;
    const std::string source = MigrationSource(harness);
    for (auto _ : state) {
        // A start migrates the file, so without a fresh copy later passes would time an ordinary
        // start-up. The copying stays outside the clock.
        harness.Restore(source);
        const auto start = Clock::now();
        harness.Start();
        state.SetIterationTime(std::chrono::duration<double>(Clock::now() - start).count());
        harness.Stop();
    }
}
BENCHMARK(BM_MetricsMigration)->UseManualTime()->Unit(benchmark::kMillisecond);

// The same rebuild in plain SQL on one connection: every table renamed, made anew, its rows copied
// and the old one dropped, and the version written, in one transaction.
void BM_RawMigration(benchmark::State& state) {
    MetricsHarness harness;
    const std::string source = MigrationSource(harness);
    for (auto _ : state) {
        harness.Restore(source);
        const auto start = Clock::now();
        {
            RawDatabase raw(harness.File());
            raw.Execute("BEGIN");
            for (const std::string table : {"achievements_log", "game_results"}) {
                // Read before the rename, because SQLite rewrites the stored text with the new
                // name; executed afterwards, the saved text makes an empty table under the
                // original name.
                const std::string create = raw.QueryText(
                    "SELECT sql FROM sqlite_master WHERE type = 'table' AND name = '" + table + "'");
                raw.Execute("ALTER TABLE " + table + " RENAME TO Old_" + table);
                raw.Execute(create);
                // SELECT * relies on both tables having the same column order, which holds because
                // they share one CREATE text. MigrationSource adds 10,000 rows to achievements_log
                // and none to game_results.
                raw.Execute("INSERT INTO " + table + " SELECT * FROM Old_" + table);
                raw.Execute("DROP TABLE Old_" + table);
            }
            raw.Execute("UPDATE _db_info SET number = 1 WHERE name = 'db_version'");
            raw.Execute("COMMIT");
        }
        state.SetIterationTime(std::chrono::duration<double>(Clock::now() - start).count());
    }
}
BENCHMARK(BM_RawMigration)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
