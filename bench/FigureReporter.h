#pragma once

#include <benchmark/benchmark.h>

#include <map>
#include <optional>
#include <string>
#include <vector>

// One line of the summary: a benchmark's figure beside its reference from the same run, its goal
// and whether it meets it.
struct Figure {
    enum class Value { Time, PeakMemory };
    enum class Goal { None, AtMost, AtMostTimesReference };

    std::string title;
    std::string benchmark;  // run name as Google Benchmark reports it
    std::string reference;  // run name of the reference; empty: none
    std::string referenceTitle;
    Value value = Value::Time;
    Goal goal = Goal::None;
    double limit = 0;              // seconds, bytes, or the factor over the reference
    std::optional<double> budget;  // seconds a frame may take, for the share shown
};

// Collects every run and, at the end, prints one line per figure whose benchmark ran (the raw runs
// are in the --benchmark_out file when one is asked for).
class FigureReporter : public benchmark::BenchmarkReporter {
public:
    explicit FigureReporter(std::vector<Figure> figures) : figures_(std::move(figures)) {}

    bool ReportContext(const Context& context) override;
    void ReportRuns(const std::vector<Run>& runs) override;
    void Finalize() override;

private:
    struct Measured {
        double seconds = 0;
        double peakBytes = 0;
        std::string error;
    };
    std::optional<double> ValueOf(const Figure& figure, const std::string& name) const;

    std::vector<Figure> figures_;
    std::map<std::string, Measured> measured_;
};
