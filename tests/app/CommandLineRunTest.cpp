/*
 * Runs the cardrow program with given options and compares its exit code and both streams: a
 * refusal exits with 2 and leaves the output empty, while version and help exit with 0.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/platform/Application.h"
#include "support/CardrowRun.h"

namespace {

using testing_support::RunCardrow;

// What the program prints for its own options, as a player sees it on the terminal.
TEST(CommandLineRunTest, RefusalIsOneLineAndAPointerToTheHelp) {
    struct Case {
        std::vector<std::string> args;
        std::string errors;
    };
    const Case cases[] = {
        {{"--bogus"}, "cardrow: unrecognized option '--bogus'\nTry 'cardrow --help' for more information.\n"},
        {{"--headless", "--fps", "0"},
         "cardrow: option '--fps' needs a whole number, not '0'\nTry 'cardrow --help' for more "
         "information.\n"},
    };
    for (const Case& c : cases) {
        const auto run = RunCardrow(c.args);
        EXPECT_EQ(run.exitCode, 2);
        EXPECT_EQ(run.errors, c.errors);
        EXPECT_EQ(run.output, "");
    }
}

TEST(CommandLineRunTest, VersionCarriesTheLicence) {
    const auto licence = tessel::Application::ReadAllText(std::string(CARDROW_SOURCE_DIR) + "/LICENSE");
    ASSERT_TRUE(licence);
    // An empty or different file would otherwise still match the program's output below.
    ASSERT_NE(licence->find("MIT License"), std::string::npos);
    // The shortened form stops just past "--ver", the part that "--version" shares with
    // "--verbose".
    for (const char* form : {"--version", "-V", "--vers"}) {
        const auto run = RunCardrow({form});
        EXPECT_EQ(run.exitCode, 0) << form;
        EXPECT_EQ(run.output, std::string("cardrow ") + CARDROW_VERSION + "\n\n" + *licence) << form;
    }
    const auto help = RunCardrow({"-h"});
    EXPECT_EQ(help.exitCode, 0);
    // A search with rfind from position 0 can match only at the start, so the help must open with
    // this line.
    EXPECT_EQ(help.output.rfind("Usage: cardrow [OPTION]...\n", 0), 0u) << help.output;
}

}  // namespace
