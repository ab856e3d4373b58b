#include <benchmark/benchmark.h>

#include <algorithm>
#include <exception>
#include <functional>
#include <string>
#include <vector>

#include "ProcessRun.h"
#include "support/TempFolder.h"

namespace {

using testing_support::TempFolder;

enum class Measure { Wall, Cpu, PeakMemory };

// Each iteration one whole run of the game binary; its wall or CPU time is the iteration's. With
// PeakMemory the runs go through /usr/bin/time, and the highest peak resident memory among them is
// the counter peak_rss (bytes).
void RunEach(benchmark::State& state, Measure measure,
             const std::function<std::vector<std::string>()>& argv) {
    long peak = 0;
    try {
        for (auto _ : state) {
            if (measure == Measure::PeakMemory) {
                const ProcessRun run = ProcessRun::PeakMemoryOf(argv());
                state.SetIterationTime(run.wallSeconds);
                peak = std::max(peak, run.peakResidentKiB);
            } else {
                const ProcessRun run = ProcessRun::Of(argv());
                state.SetIterationTime(measure == Measure::Wall ? run.wallSeconds : run.cpuSeconds);
            }
        }
    } catch (const std::exception& e) {
        state.SkipWithError(e.what());
        return;
    }
    if (measure == Measure::PeakMemory) {
        state.counters["peak_rss"] = static_cast<double>(peak) * 1024.0;
    }
}

std::vector<std::string> MatchArgs(const std::string& dataFolder) {
    return {CardrowBinary(),
            "--headless",
            "--autoplay",
            "--matches",
            "1",
            "--bots",
            "normal,normal,normal,normal",
            "--seed",
            "1",
            "--data-dir",
            dataFolder};
}

void BM_ProcessVersion(benchmark::State& state) {
    RunEach(state, Measure::Wall, [] { return std::vector<std::string>{CardrowBinary(), "--version"}; });
}
BENCHMARK(BM_ProcessVersion)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);

// A returning player's start: the data folder exists from an earlier run.
void BM_StartToMenu(benchmark::State& state) {
    TempFolder folder{"cardrow-bench-start"};
    const std::vector<std::string> argv = {CardrowBinary(), "--headless", "--exit-at-menu", "--data-dir",
                                           folder / "data"};
    ProcessRun::Of(argv);
    RunEach(state, state.range(0) == 0 ? Measure::Wall : Measure::Cpu, [&] { return argv; });
}
BENCHMARK(BM_StartToMenu)
    ->Arg(0)
    ->Arg(1)
    ->ArgNames({"cpu"})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(20);

// One four-seat match of normal bots from the menu to the game-over window, on a fresh data folder
// each time; the same match every time (one seed).
void BM_WholeMatch(benchmark::State& state) {
    TempFolder folder{"cardrow-bench-match"};
    int run = 0;
    RunEach(state, Measure::Cpu, [&] { return MatchArgs(folder / ("data" + std::to_string(run++))); });
}
BENCHMARK(BM_WholeMatch)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

// Peak resident memory of whole headless runs: the version alone (the binary and its libraries),
// a start to the menu, a whole match, and the table's screenshot (the font and a 1920 × 1080
// frame held).
void BM_PeakMemory(benchmark::State& state) {
    TempFolder folder{"cardrow-bench-memory"};
    const std::string data = folder / "data";
    std::vector<std::string> argv;
    switch (state.range(0)) {
        case 0:
            argv = {CardrowBinary(), "--version"};
            break;
        case 1:
            argv = {CardrowBinary(), "--headless", "--exit-at-menu", "--data-dir", data};
            break;
        case 2:
            argv = MatchArgs(data);
            break;
        default:
            argv = {CardrowBinary(),      "--headless", "--autoplay", "--seed",     "3", "--screenshot",
                    folder / "table.png", "--at",       "9",          "--data-dir", data};
            break;
    }
    RunEach(state, Measure::PeakMemory, [&] { return argv; });
}
BENCHMARK(BM_PeakMemory)->DenseRange(0, 3)->ArgNames({"run"})->UseManualTime()->Iterations(3);

}  // namespace
