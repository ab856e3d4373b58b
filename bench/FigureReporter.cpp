/*
 * Turns finished benchmark runs into a summary table that sets each beside a reference, a frame
 * budget and a goal. ReportRuns files the results by run name, in seconds and bytes, and Finalize
 * prints the rows only at the end, since a reference may run after the figure that needs it. Both
 * names are looked up in the same map, so they must match the reported run names exactly.
 */
#include "FigureReporter.h"

#include <cstdio>
#include <iostream>

namespace {

std::string Time(double seconds) {
    char text[32];
    if (seconds < 1e-6) {
        std::snprintf(text, sizeof text, "%.0f ns", seconds * 1e9);
    } else if (seconds < 1e-3) {
        std::snprintf(text, sizeof text, "%.1f µs", seconds * 1e6);
    } else if (seconds < 1) {
        std::snprintf(text, sizeof text, "%.2f ms", seconds * 1e3);
    } else {
        std::snprintf(text, sizeof text, "%.2f s", seconds);
    }
    return text;
}

std::string Bytes(double bytes) {
    char text[32];
    std::snprintf(text, sizeof text, "%.1f MB", bytes / (1024.0 * 1024.0));
    return text;
}

std::string Show(Figure::Value kind, double value) {
    return kind == Figure::Value::Time ? Time(value) : Bytes(value);
}

std::string Padded(std::string text, std::size_t width) {
    // Counted in characters, not bytes, so "µ" and "×" line up.
    std::size_t shown = 0;
    // A UTF-8 continuation byte starts with the bits 10 and is not counted: "12.3 µs" is 8 bytes
    // but 7 characters, so a width of 11 adds 4 spaces.
    for (unsigned char c : text) {
        shown += (c & 0xC0) != 0x80 ? 1 : 0;
    }
    if (shown < width) {
        text.append(width - shown, ' ');
    }
    return text;
}

}  // namespace

bool FigureReporter::ReportContext(const Context&) {
    std::cout << "figure                                   value      × reference                            "
                 "           goal\n";
    return true;
}

void FigureReporter::ReportRuns(const std::vector<Run>& runs) {
    for (const Run& run : runs) {
        // With repetitions the library also reports aggregates such as the mean, which are skipped
        // here. Of several runs with one name the last stays.
        if (run.run_type != Run::RT_Iteration) {
            continue;
        }
        Measured m;
        if (run.error_occurred) {
            m.error = run.error_message;
        } else {
            // The adjusted time is per iteration in the run's own unit: 4 ms arrives as 4 and is
            // divided by 1000 to give 0.004 s.
            m.seconds = run.GetAdjustedRealTime() / benchmark::GetTimeUnitMultiplier(run.time_unit);
            if (auto peak = run.counters.find("peak_rss"); peak != run.counters.end()) {
                m.peakBytes = peak->second.value;
            }
        }
        measured_[run.benchmark_name()] = m;
    }
}

std::optional<double> FigureReporter::ValueOf(const Figure& figure, const std::string& name) const {
    const auto found = measured_.find(name);
    // A failed run counts as having no value, so its zero defaults never reach a ratio.
    if (found == measured_.end() || !found->second.error.empty()) {
        return std::nullopt;
    }
    return figure.value == Figure::Value::Time ? found->second.seconds : found->second.peakBytes;
}

void FigureReporter::Finalize() {
    for (const Figure& figure : figures_) {
        const auto found = measured_.find(figure.benchmark);
        if (found == measured_.end()) {
            continue;
        }
        std::string line = Padded(figure.title, 41);
        if (!found->second.error.empty()) {
            std::cout << line << "not measured: " << found->second.error << "\n";
            continue;
        }
        // Holds a value here: the missing and the failed run have both been passed over above.
        const double value = *ValueOf(figure, figure.benchmark);
        line += Padded(Show(figure.value, value), 11);
        std::optional<double> ratio;
        std::string against;
        if (!figure.reference.empty()) {
            // A run without a peak_rss counter has a peak of 0, which must not become the divisor.
            if (const auto reference = ValueOf(figure, figure.reference); reference && *reference > 0) {
                ratio = value / *reference;
                char text[96];
                std::snprintf(text, sizeof text, "× %.2f %s (%s)", *ratio, figure.referenceTitle.c_str(),
                              Show(figure.value, *reference).c_str());
                against = text;
            } else {
                against = "(reference not measured)";
            }
        }
        if (figure.budget) {
            char text[64];
            // A value of 4 ms against a budget of 16 ms adds "25.0 % of 16.00 ms", after a comma
            // when a reference text precedes it.
            std::snprintf(text, sizeof text, "%s%.1f %% of %s", against.empty() ? "" : ", ",
                          100.0 * value / *figure.budget, Time(*figure.budget).c_str());
            against += text;
        }
        line += Padded(against, 50);
        switch (figure.goal) {
            case Figure::Goal::None:
                line += "no goal";
                break;
            case Figure::Goal::AtMost:
                line += "≤ " + Show(figure.value, figure.limit) +
                        (value <= figure.limit ? "  meets" : "  MISSES");
                break;
            case Figure::Goal::AtMostTimesReference: {
                char text[32];
                std::snprintf(text, sizeof text, "≤ × %.2f", figure.limit);
                line += text;
                // Without a ratio the goal can be neither met nor missed. With 3 ms against 2 ms
                // the ratio is 1.5, which meets a limit of 2.
                line += !ratio ? "  unknown" : *ratio <= figure.limit ? "  meets" : "  MISSES";
                break;
            }
        }
        std::cout << line << "\n";
    }
    std::cout.flush();
}
