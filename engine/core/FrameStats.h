#pragma once

#include <cstdint>
#include <map>
#include <string>

namespace tessel {

// Wall times of frames, summed up for a report at the end of a run. Kept per whole microsecond, so
// the memory it needs is bounded by the spread of frame times, not by the length of the run.
class FrameStats {
public:
    // The time a frame may take at 60 frames a second.
    static constexpr std::int64_t kBudgetMicroseconds = 16700;

    void Record(double seconds);

    std::int64_t Frames() const { return frames_; }
    // Frames that took longer than the budget, to the microsecond.
    std::int64_t FramesOverBudget() const { return overBudget_; }
    // 0 when no frame was recorded.
    double LongestMilliseconds() const;
    // The middle frame time (the lower of the two middle ones for an even count), to the microsecond;
    // 0 when no frame was recorded.
    double MedianMilliseconds() const;
    // "frames over 16.7 ms: N, longest X ms, median Y ms", the times in milliseconds with three decimals.
    std::string SummaryLine() const;

private:
    std::map<std::int64_t, std::int64_t> framesByMicroseconds_;
    std::int64_t frames_ = 0;
    std::int64_t overBudget_ = 0;
    std::int64_t longestMicroseconds_ = 0;
};

}  // namespace tessel
