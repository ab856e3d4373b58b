#include <gtest/gtest.h>

#include <string>

#include "support/CardrowRun.h"
#include "support/TempFolder.h"

namespace {

using testing_support::RunCardrow;

// The start-up timing run ends by itself once the menu, reached through the loading screen, takes
// input; a menu that never does would keep the run going until the harness stops it. The loading
// screen leaves as soon as the menu has loaded: on the fixed 60 Hz clock the menu takes input
// within a few frames of game time (0.62 s when the screen stayed half a second longer).
TEST(ExitAtMenuTest, TheRunEndsOnceTheMenuTakesInput) {
    testing_support::TempFolder temp{"cardrow-exit-at-menu"};
    const auto out = RunCardrow({"--headless", "--exit-at-menu", "--verbose", "--data-dir", temp / "data"});
    ASSERT_EQ(out.exitCode, 0) << out.errors;
    const auto loaded = out.errors.find("SceneLoader: Loading completed");
    const auto ready = out.errors.find("Menu takes input at ");
    ASSERT_NE(loaded, std::string::npos) << out.errors;
    ASSERT_NE(ready, std::string::npos) << out.errors;
    EXPECT_LT(loaded, ready) << out.errors;
    const double at = std::stod(out.errors.substr(ready + std::string("Menu takes input at ").size()));
    EXPECT_LT(at, 0.3) << out.errors;
}

}  // namespace
