/*
 * Runs the game twice for 30 frames, with and without --frame-stats, and looks for the statistics
 * line in its standard output.
 */
#include <gtest/gtest.h>

#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "support/CardrowRun.h"
#include "support/TempFolder.h"

namespace {

using testing_support::RunCardrow;

// --frame-stats ends the run's output with one line on its frames; without it there is none.
TEST(FrameStatsRunTest, AHeadlessRunEndsWithOneLineOnItsFrames) {
    testing_support::TempFolder temp{"cardrow-frame-stats"};
    const std::regex form(R"(frames over 16\.7 ms: \d+, longest \d+\.\d{3} ms, median \d+\.\d{3} ms)");
    for (const bool asked : {true, false}) {
        std::vector<std::string> args = {"--headless", "--frames", "30", "--data-dir", temp / "data"};
        if (asked) {
            args.push_back("--frame-stats");
        }
        const auto run = RunCardrow(args);
        ASSERT_EQ(run.exitCode, 0) << run.errors;
        std::vector<std::string> lines;
        std::istringstream out(run.output);
        for (std::string line; std::getline(out, line);) {
            // Picks lines by their first words only, so a malformed statistics line is still
            // counted and then fails the full pattern below instead of going unnoticed.
            if (line.rfind("frames over", 0) == 0) {
                lines.push_back(line);
            }
        }
        if (!asked) {
            EXPECT_TRUE(lines.empty()) << run.output;
            continue;
        }
        ASSERT_EQ(lines.size(), 1u) << run.output;
        EXPECT_TRUE(std::regex_match(lines[0], form)) << lines[0];
        // Takes as many characters from the end as the line has, plus one for its newline, so that
        // output after the line fails the test.
        EXPECT_EQ(run.output.substr(run.output.size() - lines[0].size() - 1), lines[0] + "\n");
    }
}

}  // namespace
