/*
 * Runs the registered benchmarks and, unless told otherwise, reports them as a list of named
 * figures. Figures ties a label to the run name of a benchmark, in many rows also to a reference
 * run, and to a goal; FigureReporter receives that list and acts as the display reporter. The
 * benchmarks are registered by BENCHMARK macros in other sources, such as
 * bench/DataStoreBench.cpp, before main starts. main itself only sorts the arguments, picks the
 * reporter and starts the run.
 */
#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>
#include <vector>

#include "FigureReporter.h"

namespace {

// Times are in seconds and memory in bytes, so a limit is a number times one of these: 20 * kUs is
// 0.00002 s and 30 * kMB is 31,457,280 bytes.
constexpr double kMs = 1e-3;
constexpr double kUs = 1e-6;
constexpr double kNs = 1e-9;
constexpr double kMB = 1024.0 * 1024.0;
// Rounded lengths of one frame at 60 and 120 frames a second: 1000 / 60 is about 16.7 ms, 1000 /
// 120 about 8.3 ms.
constexpr double kFrame60 = 16.7 * kMs;
constexpr double kFrame120 = 8.3 * kMs;

using Goal = Figure::Goal;
using Value = Figure::Value;

// Names must equal the run names Google Benchmark builds, suffixes included: BM_MetricsStartup is
// registered with UseManualTime and so runs as BM_MetricsStartup/manual_time, while
// BM_VariableRead has no suffix. A change to a registration's arguments, iteration count or timing
// mode has to be repeated here. The number after the goal depends on the goal: seconds or bytes
// for AtMost, a multiple for AtMostTimesReference (2.0 asks that a variable write take at most
// twice as long as the raw UPDATE), and 0 for None.
std::vector<Figure> Figures() {
    return {
        {"frame step, \"Game\" mid-round", "BM_GameSceneStep/manual_time", "BM_EmptySceneStep", "empty scene",
         Value::Time, Goal::AtMost, 20 * kUs, kFrame60},
        {"render 1920×1080, table (software)", "BM_TableRender1080/manual_time",
         "BM_EmptyRender1080/manual_time", "empty frame", Value::Time, Goal::AtMost, 8 * kMs, kFrame120},
        {"bots' choice, full hand, easy", "BM_GetCardForNextTurn/0", "BM_TableModelOfScene", "table model",
         Value::Time, Goal::None, 0, kFrame60},
        {"bots' choice, full hand, normal", "BM_GetCardForNextTurn/1", "BM_TableModelOfScene", "table model",
         Value::Time, Goal::None, 0, kFrame60},
        {"bots' choice, full hand, hard", "BM_GetCardForNextTurn/2", "BM_TableModelOfScene", "table model",
         Value::Time, Goal::None, 0, kFrame60},
        {"variable read (cached)",
         "BM_VariableRead",
         "BM_RawSelectVariable",
         "raw prepared SELECT",
         Value::Time,
         Goal::AtMost,
         200 * kNs,
         {}},
        {"variable write",
         "BM_VariableWrite",
         "BM_RawUpdateVariable",
         "raw prepared UPDATE",
         Value::Time,
         Goal::AtMostTimesReference,
         2.0,
         {}},
        {"typed-table read by id (cached)",
         "BM_TableRowRead",
         "BM_RawSelectRow",
         "raw prepared SELECT",
         Value::Time,
         Goal::None,
         0,
         {}},
        {"typed-table add",
         "BM_TableRowAdd",
         "BM_RawInsertRow",
         "raw prepared INSERT",
         Value::Time,
         Goal::None,
         0,
         {}},
        {"records check, 1,000 rounds of the day", "BM_RecordsCheck/rows:1000",
         "BM_RawRecordsAggregate/rows:1000", "raw aggregate SELECT", Value::Time, Goal::None, 0, kFrame60},
        {"records check, 30,000 rounds of the day", "BM_RecordsCheck/rows:30000",
         "BM_RawRecordsAggregate/rows:30000", "raw aggregate SELECT", Value::Time, Goal::None, 0, kFrame60},
        {"records check dropping 30,000 stale rounds",
         "BM_RecordsCheckDropsADay/rows:30000/iterations:3/manual_time", "", "", Value::Time, Goal::AtMost,
         kFrame60, kFrame60},
        {"metrics start-up, existing file",
         "BM_MetricsStartup/manual_time",
         "BM_RawStartupReads/manual_time",
         "raw open and reads",
         Value::Time,
         Goal::None,
         0,
         {}},
        {"metrics start-up, migrating 10,000 rows",
         "BM_MetricsMigration/manual_time",
         "BM_RawMigration/manual_time",
         "raw SQL copy",
         Value::Time,
         Goal::None,
         0,
         {}},
        {"process: --version",
         "BM_ProcessVersion/iterations:20/manual_time",
         "",
         "",
         Value::Time,
         Goal::None,
         0,
         {}},
        {"cold start to the menu taking input",
         "BM_StartToMenu/cpu:0/iterations:20/manual_time",
         "BM_ProcessVersion/iterations:20/manual_time",
         "--version",
         Value::Time,
         Goal::AtMost,
         150 * kMs,
         {}},
        {"one 4-seat bot match, CPU",
         "BM_WholeMatch/iterations:5/manual_time",
         "BM_StartToMenu/cpu:1/iterations:20/manual_time",
         "start to menu, CPU",
         Value::Time,
         Goal::AtMost,
         0.25,
         {}},
        {"one 4-seat bot match after 3,000 that day, CPU",
         "BM_WholeMatchAfterADayOfPlay/iterations:5/manual_time",
         "BM_WholeMatch/iterations:5/manual_time",
         "the match on a fresh folder",
         Value::Time,
         Goal::AtMostTimesReference,
         1.1,
         {}},
        {"peak RSS headless, start to the menu",
         "BM_PeakMemory/run:1/iterations:3/manual_time",
         "BM_PeakMemory/run:0/iterations:3/manual_time",
         "--version",
         Value::PeakMemory,
         Goal::AtMost,
         30 * kMB,
         {}},
        {"peak RSS headless, whole match",
         "BM_PeakMemory/run:2/iterations:3/manual_time",
         "BM_PeakMemory/run:0/iterations:3/manual_time",
         "--version",
         Value::PeakMemory,
         Goal::AtMost,
         30 * kMB,
         {}},
        {"peak RSS headless, table screenshot",
         "BM_PeakMemory/run:3/iterations:3/manual_time",
         "BM_PeakMemory/run:0/iterations:3/manual_time",
         "--version",
         Value::PeakMemory,
         Goal::AtMost,
         30 * kMB,
         {}},
    };
}

}  // namespace

// --raw shows Google Benchmark's own table instead of the figures.
int main(int argc, char** argv) {
    bool raw = false;
    std::vector<char*> args;
    // --raw is this program's own flag and is taken out here, as the library would report it as
    // unrecognised. The program name at index 0 is kept because the library expects it there:
    // bench --raw --benchmark_filter=Row becomes bench --benchmark_filter=Row with a count of 2.
    for (int i = 0; i < argc; ++i) {
        if (std::strcmp(argv[i], "--raw") == 0) {
            raw = true;
        } else {
            args.push_back(argv[i]);
        }
    }
    int count = static_cast<int>(args.size());
    // Initialize removes the flags it knows and lowers count, so whatever is left beyond the
    // program name is unknown and ends the program with 1 before anything is measured.
    benchmark::Initialize(&count, args.data());
    if (benchmark::ReportUnrecognizedArguments(count, args.data())) {
        return 1;
    }
    std::unique_ptr<benchmark::BenchmarkReporter> display;
    if (raw) {
        // Made after Initialize, which has by then parsed the flags this reporter depends on, such
        // as --benchmark_format.
        display.reset(benchmark::CreateDefaultDisplayReporter());
    } else {
        display = std::make_unique<FigureReporter>(Figures());
    }
    benchmark::RunSpecifiedBenchmarks(display.get());
    benchmark::Shutdown();
    return 0;
}
