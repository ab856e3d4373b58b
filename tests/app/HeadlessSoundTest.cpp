/*
 * Runs the whole game headless through RunCardrow and judges from outside whether it opened an
 * audio device. Each case appends its own arguments to a common list and picks SDL's audio driver
 * through the environment. The evidence is the raw file that SDL's disk driver writes, the exit
 * code and the text on the error stream.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "support/CardrowRun.h"
#include "support/TempFolder.h"

namespace {

using testing_support::CardrowRun;
using testing_support::RunCardrow;

TEST(HeadlessSound, SilentUnlessAskedAndSilentWithoutADevice) {
    struct Case {
        const char* name;
        std::vector<std::string> extra;
        const char* driver;
        bool opened;  // the disk driver made its file: the device was opened
        const char* logged;
    };
    const Case cases[] = {
        {"headless", {}, "disk", false, nullptr},
        // The driver line is information: on the terminal only with --verbose.
        {"asked for sound", {"--sound", "--verbose"}, "disk", true, "Audio on the 'disk' driver"},
        {"no such device", {"--sound"}, "no-such-driver", false, "No audio device, the game runs silent"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh folder for each case keeps a raw file made by one case from being taken for the
        // next one's.
        testing_support::TempFolder temp{"cardrow-sound"};
        const std::string raw = temp / "out.raw";
        std::vector<std::string> args = {"--headless", "--fps",      "30",         "--seconds",
                                         "20",         "--data-dir", temp / "data"};
        args.insert(args.end(), c.extra.begin(), c.extra.end());
        CardrowRun run =
            RunCardrow(args, {std::string("SDL_AUDIODRIVER=") + c.driver, "SDL_DISKAUDIOFILE=" + raw});
        ASSERT_EQ(run.exitCode, 0) << run.errors;
        EXPECT_EQ(std::filesystem::exists(raw), c.opened);
        if (c.logged != nullptr) {
            EXPECT_NE(run.errors.find(c.logged), std::string::npos) << run.errors;
            // The first and the last position agree only when the text occurs once.
            EXPECT_EQ(run.errors.find(c.logged), run.errors.rfind(c.logged)) << "once";
        }
    }
}

}  // namespace
