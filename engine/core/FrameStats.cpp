/*
 * Counts frames by length in whole microseconds and finds the median by walking those counts in
 * ascending order.
 */
#include "engine/core/FrameStats.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace tessel {

void FrameStats::Record(double seconds) {
    // Rounding comes before the budget test: 16700.4 microseconds count as 16700 and stay within
    // it. A negative time counts as 0.
    const std::int64_t microseconds = std::max<std::int64_t>(std::llround(seconds * 1e6), 0);
    ++frames_;
    if (microseconds > kBudgetMicroseconds) {
        ++overBudget_;
    }
    longestMicroseconds_ = std::max(longestMicroseconds_, microseconds);
    ++framesByMicroseconds_[microseconds];
}

double FrameStats::LongestMilliseconds() const {
    return static_cast<double>(longestMicroseconds_) / 1000.0;
}

double FrameStats::MedianMilliseconds() const {
    // Index of the middle frame, counted from 0. Four frames give 1: with one at 16 ms and three
    // at 17 ms, seen goes 1, then 4, and passes it at 17 ms.
    const std::int64_t middle = (frames_ - 1) / 2;
    std::int64_t seen = 0;
    for (const auto& [microseconds, count] : framesByMicroseconds_) {
        seen += count;
        if (seen > middle) {
            return static_cast<double>(microseconds) / 1000.0;
        }
    }
    return 0.0;
}

std::string FrameStats::SummaryLine() const {
    char line[128];
    std::snprintf(line, sizeof line, "frames over %.1f ms: %lld, longest %.3f ms, median %.3f ms",
                  static_cast<double>(kBudgetMicroseconds) / 1000.0, static_cast<long long>(overBudget_),
                  LongestMilliseconds(), MedianMilliseconds());
    return line;
}

}  // namespace tessel
