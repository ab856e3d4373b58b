/*
 * Feeds FrameStats fixed durations and compares the whole summary line, then has the engine
 * measure real steps with slow spots planted in them. The first test is exact and needs no engine;
 * the second runs on the wall clock, so its timings are held to lower bounds only.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/FrameStats.h"
#include "engine/core/Object.h"
#include "engine/core/Time.h"
#include "support/EngineFixture.h"

using namespace tessel;

namespace {

TEST(FrameStatsTest, SummaryCountsFramesOverTheBudgetAndFindsLongestAndMedian) {
    struct Case {
        const char* name;
        std::vector<double> seconds;
        std::string line;
    };
    const Case cases[] = {
        {"none", {}, "frames over 16.7 ms: 0, longest 0.000 ms, median 0.000 ms"},
        {"one", {0.000015}, "frames over 16.7 ms: 0, longest 0.015 ms, median 0.015 ms"},
        // The budget itself is not over it; a microsecond more is.
        {"at_budget",
         {0.0167, 0.016701, 0.002},
         "frames over 16.7 ms: 1, longest 16.701 ms, median 16.700 ms"},
        // An even count takes the lower middle frame.
        {"even", {0.004, 0.001, 0.050, 0.002}, "frames over 16.7 ms: 1, longest 50.000 ms, median 2.000 ms"},
        {"repeated",
         {0.003, 0.003, 0.003, 0.020, 0.020},
         "frames over 16.7 ms: 2, longest 20.000 ms, median 3.000 ms"},
        {"negative_clock_step",
         {-0.001, 0.001, 0.001},
         "frames over 16.7 ms: 0, longest 1.000 ms, median 1.000 ms"},
    };
    for (const Case& c : cases) {
        FrameStats stats;
        for (double s : c.seconds) {
            stats.Record(s);
        }
        // Durations go in as seconds and come out as milliseconds. In the even case the sorted
        // frames are 1, 2, 4 and 50 ms, and the median is 2, not the mean of 2 and 4.
        EXPECT_EQ(stats.SummaryLine(), c.line) << c.name;
        // A negative duration counts as a frame too: that case expects 3.
        EXPECT_EQ(stats.Frames(), static_cast<std::int64_t>(c.seconds.size())) << c.name;
    }
}

class SlowUpdate : public Behaviour {
public:
    int slowFrame = 0;
    void Update() override {
        if (Time::frameCount() == slowFrame) {
            // 20 ms is over the 16.7 ms budget by itself, whatever else the frame does.
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
    }
};

class FrameStatsEngine : public testing_support::EngineFixture {};

// The wall time of the whole step is measured, the game's work and the rendering both.
TEST_F(FrameStatsEngine, EveryStepIsMeasuredWithItsRendering) {
    EXPECT_EQ(engine->frameStats(), nullptr);
    // Measuring is off until asked for; before this call frameStats() gives null.
    engine->MeasureFrames();
    auto& slow = Object::Create("slow").AddComponent<SlowUpdate>();
    slow.slowFrame = 3;
    engine->SetRenderHook([] {
        // A different frame from the slow Update in frame 3, so two frames are sure to exceed the
        // budget only if rendering is measured along with the game's work.
        if (Time::frameCount() == 6) {
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
    });
    Frames(8);
    const FrameStats* stats = engine->frameStats();
    ASSERT_NE(stats, nullptr);
    EXPECT_EQ(stats->Frames(), 8);
    // At least: a busy machine may stretch another frame too.
    EXPECT_GE(stats->FramesOverBudget(), 2);
    EXPECT_GE(stats->LongestMilliseconds(), 20.0);
}

}  // namespace
