#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <exception>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "GameHarness.h"
#include "ProcessRun.h"
#include "RawDatabase.h"
#include "data/DataManager.h"
#include "data/MetricsTypes/achievements_log.h"
#include "frame/G.h"
#include "frame/Global.h"
#include "frame/UNIXTime.h"
#include "profile/PlayerData.h"
#include "scenes/DataStores.h"
#include "support/TempFolder.h"

namespace {

using Clock = std::chrono::steady_clock;
using MetricsTypes::achievements_log;
namespace fs = std::filesystem;

constexpr int32_t kDay = 86400;

// Rounds of a player who has played many matches in a day: eight rounds a match, a fourth of them
// won, every eighth the last of its match. ageOffset seconds plus up to an hour before now.
std::vector<std::shared_ptr<achievements_log>> RoundsOfTheDay(int count, int32_t ageOffset) {
    const int32_t now = Vare::UNIXTime::Now();
    std::vector<std::shared_ptr<achievements_log>> rows;
    rows.reserve(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        auto row = std::make_shared<achievements_log>();
        row->game_id = 1 + i / 8;
        row->duration = 40 + i % 30;
        row->date = now - ageOffset - (count - i) % 3600;
        row->prize = 150 + i % 7 * 10;
        row->player_id = 1 + i % 4;
        row->final_round = i % 8 == 7 ? 1 : 0;
        rows.push_back(row);
    }
    return rows;
}

DataManager& Metrics() {
    return *G::O->Metrics;
}

// The records check at the end of a round, with `rows` rounds of the last day in the log (the
// game at the menu; the rows are all kept).
void BM_RecordsCheck(benchmark::State& state) {
    GameHarness game;
    Metrics().AddTableData(RoundsOfTheDay(static_cast<int>(state.range(0)), 0));
    PlayerData& profile = *G::O->PlayerData;
    for (auto _ : state) {
        profile.CheckingForRecords();
    }
}
BENCHMARK(BM_RecordsCheck)->Arg(1000)->Arg(30000)->ArgNames({"rows"})->Unit(benchmark::kMicrosecond);

// The least that check can cost on the same file: one aggregate over the day's rows.
void BM_RawRecordsAggregate(benchmark::State& state) {
    GameHarness game;
    Metrics().AddTableData(RoundsOfTheDay(static_cast<int>(state.range(0)), 0));
    RawDatabase raw(game.dataFolder() + "/" + kMetricsFileName);
    RawDatabase::Statement aggregate(raw,
                                     "SELECT COUNT(*), SUM(final_round = 1), SUM(player_id = 1), "
                                     "MAX(CASE WHEN player_id = 1 THEN prize END) "
                                     "FROM achievements_log WHERE date >= ?");
    for (auto _ : state) {
        aggregate.Bind(1, int64_t{Vare::UNIXTime::Now() - kDay}).Run();
    }
}
BENCHMARK(BM_RawRecordsAggregate)->Arg(1000)->Arg(30000)->ArgNames({"rows"})->Unit(benchmark::kMicrosecond);

// The check that finds a whole day of rows gone stale (a day after a long session) and drops them.
void BM_RecordsCheckDropsADay(benchmark::State& state) {
    GameHarness game;
    PlayerData& profile = *G::O->PlayerData;
    for (auto _ : state) {
        Metrics().AddTableData(RoundsOfTheDay(static_cast<int>(state.range(0)), kDay + 60));
        const auto start = Clock::now();
        profile.CheckingForRecords();
        state.SetIterationTime(std::chrono::duration<double>(Clock::now() - start).count());
    }
}
BENCHMARK(BM_RecordsCheckDropsADay)
    ->Arg(30000)
    ->ArgNames({"rows"})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

// A data folder whose round log holds 30,000 rounds of the last hour, as 3,000 matches leave it.
std::string FullDayFolder(const fs::path& under) {
    const std::string data = under / "day";
    ProcessRun::Of({CardrowBinary(), "--headless", "--exit-at-menu", "--data-dir", data});
    RawDatabase raw(data + "/" + kMetricsFileName);
    raw.Execute("BEGIN");
    RawDatabase::Statement insert(raw,
                                  "INSERT INTO achievements_log (id, game_id, duration, date, prize, "
                                  "player_id, final_round) VALUES (?, ?, ?, ?, ?, ?, ?)");
    int64_t id = 0;
    for (const auto& row : RoundsOfTheDay(30000, 0)) {
        insert.Bind(1, ++id)
            .Bind(2, int64_t{row->game_id})
            .Bind(3, int64_t{row->duration})
            .Bind(4, int64_t{row->date})
            .Bind(5, int64_t{row->prize})
            .Bind(6, int64_t{row->player_id})
            .Bind(7, int64_t{row->final_round})
            .Run();
    }
    raw.Execute("UPDATE Variables SET number = 3001 WHERE name = 'current_game_id'");
    raw.Execute("COMMIT");
    return data;
}

// The match of BM_WholeMatch (CPU) on a copy of that folder each time.
void BM_WholeMatchAfterADayOfPlay(benchmark::State& state) {
    testing_support::TempFolder folder{"cardrow-bench-day"};
    try {
        const std::string day = FullDayFolder(folder.path());
        int run = 0;
        for (auto _ : state) {
            const std::string data = folder / ("run" + std::to_string(run++));
            fs::copy(day, data, fs::copy_options::recursive);
            const ProcessRun match =
                ProcessRun::Of({CardrowBinary(), "--headless", "--autoplay", "--matches", "1", "--bots",
                                "normal,normal,normal,normal", "--seed", "1", "--data-dir", data});
            state.SetIterationTime(match.cpuSeconds);
        }
    } catch (const std::exception& e) {
        state.SkipWithError(e.what());
    }
}
BENCHMARK(BM_WholeMatchAfterADayOfPlay)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace
