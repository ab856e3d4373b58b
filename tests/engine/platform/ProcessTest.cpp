/*
 * Starts real programs through Process::SpawnDetached and judges the outcome by files on disk, the
 * returned flag and the log. The fixture sends Debug output to a capturing sink before each test
 * and puts a stderr sink back after it.
 */
#include "engine/platform/Process.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <thread>

#include "engine/core/Debug.h"
#include "support/TempFolder.h"

using testing_support::TempFolder;

namespace tessel {
namespace {

class ProcessTest : public ::testing::Test {
protected:
    void SetUp() override {
        Debug::ClearSinks();
        Debug::AddSink(log);
    }
    void TearDown() override {
        // The sinks are shared by the whole program, so the capture is dropped here or later tests
        // would still log into it.
        Debug::ClearSinks();
        Debug::AddSink(std::make_shared<StderrSink>());
    }

    std::shared_ptr<CaptureSink> log = std::make_shared<CaptureSink>();
};

TEST_F(ProcessTest, ArgumentsReachTheProgramUnchanged) {
    TempFolder temp;
    // A shell would split this name and run the part after the semicolon.
    const std::string name = temp / "a b;touch c";
    ASSERT_TRUE(Process::SpawnDetached({"touch", name}));
    // The child runs detached and may create its file after the call has returned, hence polling
    // for up to ten seconds instead of one look.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!std::filesystem::exists(name) && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_TRUE(std::filesystem::exists(name));
    EXPECT_FALSE(std::filesystem::exists(temp / "c"));
    // A relative name resolves against the working directory, where a shell's `touch c` would have
    // put its file.
    EXPECT_FALSE(std::filesystem::exists("c"));
}

TEST_F(ProcessTest, ReportsProgramsThatCannotStart) {
    const std::vector<std::vector<std::string>> failing = {
        {}, {""}, {"/nonexistent/program"}, {"cardrow-no-such-program-on-path"}};
    for (const auto& argv : failing) {
        // Without this, an entry logged for an earlier case would satisfy the log check of the
        // next one.
        log->Clear();
        EXPECT_FALSE(Process::SpawnDetached(argv)) << (argv.empty() ? "(empty)" : argv[0]);
        EXPECT_FALSE(log->Entries().empty());
    }
    EXPECT_TRUE(Process::SpawnDetached({"true"}));
}

}  // namespace
}  // namespace tessel
