#include <gtest/gtest.h>

#include <string>

#include "support/CardrowRun.h"
#include "support/TempFolder.h"

namespace {

using testing_support::RunCardrow;

// The start-up timing run ends by itself once the menu, reached through the loading screen, takes
// input; a menu that never does would keep the run going until the harness stops it.
TEST(ExitAtMenuTest, TheRunEndsOnceTheMenuTakesInput) {
    testing_support::TempFolder temp{"cardrow-exit-at-menu"};
    const auto out = RunCardrow({"--headless", "--exit-at-menu", "--verbose", "--data-dir", temp / "data"});
    ASSERT_EQ(out.exitCode, 0) << out.errors;
    const auto loaded = out.errors.find("SceneLoader: Loading completed");
    const auto ready = out.errors.find("Menu takes input at ");
    ASSERT_NE(loaded, std::string::npos) << out.errors;
    ASSERT_NE(ready, std::string::npos) << out.errors;
    EXPECT_LT(loaded, ready) << out.errors;
}

}  // namespace
