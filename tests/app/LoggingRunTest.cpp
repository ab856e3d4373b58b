#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "support/CardrowRun.h"
#include "support/TempFolder.h"

namespace {

using testing_support::RunCardrow;

std::string ReadText(const std::string& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The terminal shows warnings and errors unless --verbose asks for every line; the log file in the
// data folder has every line either way, and the previous run's file is kept beside it.
TEST(LoggingRunTest, TheTerminalShowsInformationOnlyWhenVerbose) {
    testing_support::TempFolder temp{"cardrow-logging"};
    const std::string data = temp / "data";
    const std::string line = "SceneLoader: Loading started";
    struct Case {
        const char* name;
        std::vector<std::string> extra;
        bool onTerminal;
    };
    for (const Case& c : {Case{"quiet", {}, false}, Case{"verbose", {"--verbose"}, true}}) {
        std::vector<std::string> args = {"--headless", "--frames", "10", "--data-dir", data};
        args.insert(args.end(), c.extra.begin(), c.extra.end());
        const auto out = RunCardrow(args);
        ASSERT_EQ(out.exitCode, 0) << c.name << ": " << out.errors;
        EXPECT_EQ(out.errors.find(line) != std::string::npos, c.onTerminal) << c.name << ": " << out.errors;
        EXPECT_NE(ReadText(data + "/cardrow.log").find(line), std::string::npos) << c.name;
    }
    EXPECT_NE(ReadText(data + "/cardrow.log.1").find(line), std::string::npos);
}

}  // namespace
