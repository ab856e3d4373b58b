/*
 * Feeds RunGuarded bodies that return or throw, and compares the exit code and the log entries
 * that a capturing sink collects.
 */
#include "app/Guarded.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>

#include "engine/core/Debug.h"

namespace {

// Whatever escapes the program's body is logged and ends the run with a failure code; a body that
// returns keeps its own code.
TEST(GuardedTest, AnEscapingExceptionIsLoggedAndFailsTheRun) {
    struct Case {
        const char* name;
        std::function<int()> body;
        int code;
        std::string logged;
    };
    const Case cases[] = {
        {"returns", [] { return 2; }, 2, ""},
        {"throws an exception", []() -> int { throw std::runtime_error("store vanished"); }, 1,
         "Unhandled exception: store vanished"},
        {"throws something else", []() -> int { throw 7; }, 1, "Unhandled exception of an unknown type"},
    };
    for (const Case& c : cases) {
        auto log = std::make_shared<tessel::CaptureSink>();
        // Each row has its own sink, so entries of earlier rows are not counted. It is removed
        // before the checks, because a failing ASSERT leaves the function and would otherwise
        // leave it registered.
        tessel::Debug::AddSink(log);
        // No row expects -1, so a call that throws and never assigns a code cannot pass for a
        // result.
        int code = -1;
        EXPECT_NO_THROW(code = cardrow::RunGuarded(c.body)) << c.name;
        tessel::Debug::RemoveSink(log);
        EXPECT_EQ(code, c.code) << c.name;
        if (c.logged.empty()) {
            EXPECT_TRUE(log->Entries().empty()) << c.name;
        } else {
            ASSERT_EQ(log->Entries().size(), 1u) << c.name;
            EXPECT_EQ(log->Entries()[0].level, tessel::LogLevel::Error) << c.name;
            EXPECT_EQ(log->Entries()[0].message, c.logged) << c.name;
        }
    }
}

}  // namespace
