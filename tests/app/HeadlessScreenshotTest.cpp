#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/render/TextureFile.h"
#include "support/CardrowRun.h"
#include "support/TempFolder.h"

namespace {

using testing_support::CardrowRun;
using testing_support::RunCardrow;

class HeadlessScreenshotTest : public ::testing::Test {
protected:
    // A folder of its own: checkouts and runs side by side must not share it.
    testing_support::TempFolder temp{"cardrow-shot"};
    std::filesystem::path folder = temp.path();
    std::string data = temp / "data";
};

TEST_F(HeadlessScreenshotTest, WritesThePngOfTheFrameAndExitsCleanly) {
    struct Case {
        std::vector<std::string> size;
        int width, height;
    };
    for (const Case& c : {Case{{}, 1920, 1080}, Case{{"--size", "320x200"}, 320, 200}}) {
        std::string shot = (folder / "shot.png").string();
        std::vector<std::string> args = {"--headless", "--screenshot", shot, "--at",
                                         "0.5",        "--data-dir",   data};
        args.insert(args.end(), c.size.begin(), c.size.end());
        CardrowRun out = RunCardrow(args);
        ASSERT_EQ(out.exitCode, 0) << out.errors;
        std::string error;
        auto png = tessel::TextureFile::Load(shot, &error);
        ASSERT_NE(png, nullptr) << error;
        EXPECT_EQ(png->width, c.width);
        EXPECT_EQ(png->height, c.height);
        std::filesystem::remove(shot);
    }
}

TEST_F(HeadlessScreenshotTest, BadRequestsAreClearErrorsWithExitCodeTwo) {
    struct Case {
        const char* name;
        std::vector<std::string> args;
        std::vector<std::string> env;
        std::string message;
    };
    std::string shot = (folder / "x.png").string();
    const Case cases[] = {
        {"bad_size",
         {"--headless", "--screenshot", shot, "--at", "1", "--size", "wide"},
         {},
         "'--size' needs WIDTHxHEIGHT"},
        {"zero_size",
         {"--headless", "--screenshot", shot, "--at", "1", "--size", "0x10"},
         {},
         "'--size' needs WIDTHxHEIGHT"},
        {"missing_folder",
         {"--headless", "--screenshot", (folder / "none" / "x.png").string(), "--at", "1"},
         {},
         "no folder"},
        {"target_is_folder",
         {"--headless", "--screenshot", folder.string(), "--at", "1"},
         {},
         "it is a folder"},
        {"no_time", {"--headless", "--screenshot", shot}, {}, "needs '--at SECONDS'"},
        {"time_alone", {"--headless", "--at", "2"}, {}, "needs '--screenshot FILE'"},
        {"negative_time", {"--headless", "--screenshot", shot, "--at", "-1"}, {}, "'--at' needs a number"},
        // Both parse as numbers; neither is a time the clock ever reaches.
        {"infinite_time", {"--headless", "--screenshot", shot, "--at", "inf"}, {}, "'--at' needs a number"},
        {"nan_time", {"--headless", "--screenshot", shot, "--at", "nan"}, {}, "'--at' needs a number"},
        {"infinite_run", {"--headless", "--seconds", "inf"}, {}, "'--seconds' needs a number"},
        {"windowed", {"--screenshot", shot, "--at", "1"}, {}, "needs '--headless'"},
        {"missing_font",
         {"--headless", "--screenshot", shot, "--at", "1"},
         {"CARDROW_FONT=/no/such/font.ttf"},
         "font not found: tried /no/such/font.ttf"},
        {"missing_font_option",
         {"--headless", "--screenshot", shot, "--at", "1", "--font", "/no/such/given.ttf"},
         {"CARDROW_FONT=/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"},
         "font not found: tried /no/such/given.ttf"},
        {"missing_font_in_a_window", {}, {"CARDROW_FONT=/no/such/font.ttf"}, "font not found"},
        // SDL's stand-in drivers show nothing: a window there would be a game nobody sees.
        {"no_display",
         {},
         {"DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER=dummy"},
         "no display to open the window on"},
    };
    for (const Case& c : cases) {
        std::vector<std::string> args = c.args;
        args.insert(args.end(), {"--data-dir", data});
        CardrowRun out = RunCardrow(args, c.env);
        EXPECT_EQ(out.exitCode, 2) << c.name << ": " << out.errors;
        EXPECT_NE(out.errors.find(c.message), std::string::npos) << c.name << ": " << out.errors;
        EXPECT_FALSE(std::filesystem::exists(shot)) << c.name;
    }
}

TEST_F(HeadlessScreenshotTest, UnwritableFileFailsAfterTheRun) {
    if (!std::filesystem::is_directory("/proc/self")) {
        GTEST_SKIP() << "needs /proc, a folder nobody can create files in";
    }
    CardrowRun out = RunCardrow(
        {"--headless", "--screenshot", "/proc/cardrow-shot.png", "--at", "0.1", "--data-dir", data});
    EXPECT_EQ(out.exitCode, 2) << out.errors;
    EXPECT_NE(out.errors.find("cannot write /proc/cardrow-shot.png"), std::string::npos) << out.errors;
}

}  // namespace
