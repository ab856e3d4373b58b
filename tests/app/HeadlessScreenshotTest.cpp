#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdlib>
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
    // This and data are built from temp, so they must stay declared after it: members are
    // initialised in order of declaration.
    std::filesystem::path folder = temp.path();
    std::string data = temp / "data";
};

// The pixel at a point of the 1920 x 1080 reference layout, which the loading screen's canvas
// scales to fit the picture, aspect kept and centred.
struct Layout {
    // Only a reference: the picture must outlive the Layout.
    const tessel::Texture2D& png;
    // The smaller ratio makes the whole canvas fit; left and top are the margins that remain. For
    // 320 x 200 the ratios are 0.167 and 0.185, so the scale is 0.167, the canvas becomes 320 x
    // 180, and the margins are 0 at the left and 10 at the top. Both margins read scale, so it has
    // to be declared first.
    float scale = std::min(png.width / 1920.0f, png.height / 1080.0f);
    float left = (png.width - 1920.0f * scale) / 2;
    float top = (png.height - 1080.0f * scale) / 2;

    // Rows count from the top, four bytes to a pixel, of which the fourth is ignored. In a 320 x
    // 200 picture the point (100, 100) falls on 16.7 and 26.7, cut to pixel (16, 26), which starts
    // at byte (26 * 320 + 16) * 4 = 33344. The clamp keeps points on or beyond the edge inside the
    // pixel array.
    std::array<int, 3> At(float x, float y) const {
        const int px = std::clamp(static_cast<int>(left + x * scale), 0, png.width - 1);
        const int py = std::clamp(static_cast<int>(top + y * scale), 0, png.height - 1);
        const auto* p = &png.pixels[(static_cast<std::size_t>(py) * png.width + px) * 4];
        return {p[0], p[1], p[2]};
    }

    // Pixels of the reference box (x0, y0)-(x1, y1) that are nearly white.
    int WhiteIn(float x0, float y0, float x1, float y1) const {
        int count = 0;
        // A step of 1 / scale reference units is one picture pixel, so the count is in pixels of
        // the picture, not in reference units. At 320 x 200 the step is 6, and the caption's box
        // of 1200 x 100 gives about 200 by 17 samples.
        for (float y = y0; y < y1; y += 1 / scale) {
            for (float x = x0; x < x1; x += 1 / scale) {
                const auto c = At(x, y);
                count += c[0] > 200 && c[1] > 200 && c[2] > 200 ? 1 : 0;
            }
        }
        return count;
    }
};

::testing::AssertionResult Near(std::array<int, 3> actual, std::array<int, 3> expected) {
    for (int i = 0; i < 3; ++i) {
        // Two steps of slack per channel: an expected 232 accepts 230 to 234.
        if (std::abs(actual[i] - expected[i]) > 2) {
            return ::testing::AssertionFailure()
                   << "pixel " << actual[0] << "," << actual[1] << "," << actual[2] << " is not "
                   << expected[0] << "," << expected[1] << "," << expected[2];
        }
    }
    return ::testing::AssertionSuccess();
}

// A pixel of the felt backdrop, which darkens from its middle towards the edges.
::testing::AssertionResult Felt(std::array<int, 3> actual) {
    const std::array<int, 3> darkest = {13, 30, 22};
    const std::array<int, 3> lightest = {36, 74, 55};
    for (int i = 0; i < 3; ++i) {
        // Each channel is checked on its own against its range widened by 2, so red may lie
        // between 11 and 38. The bar's fill, with a red of 232, is far outside.
        if (actual[i] < darkest[i] - 2 || actual[i] > lightest[i] + 2) {
            return ::testing::AssertionFailure()
                   << "pixel " << actual[0] << "," << actual[1] << "," << actual[2] << " is not felt";
        }
    }
    return ::testing::AssertionSuccess();
}

// The loading screen as its scene lays it out: the caption above the bar, the bar filling from the
// left, the felt around them. It shows only while the menu loads, its first few frames.
TEST_F(HeadlessScreenshotTest, WritesThePngOfTheFrameAndExitsCleanly) {
    const std::array<int, 3> barFill = {232, 190, 72};
    const std::array<int, 3> barFrame = {9, 20, 15};
    struct Case {
        std::vector<std::string> size;
        int width, height;
    };
    for (const Case& c : {Case{{}, 1920, 1080}, Case{{"--size", "320x200"}, 320, 200}}) {
        std::string shot = (folder / "shot.png").string();
        std::vector<std::string> args = {"--headless", "--screenshot", shot, "--at",
                                         "0.08",       "--data-dir",   data};
        args.insert(args.end(), c.size.begin(), c.size.end());
        CardrowRun out = RunCardrow(args);
        ASSERT_EQ(out.exitCode, 0) << out.errors;
        std::string error;
        auto png = tessel::TextureFile::Load(shot, &error);
        ASSERT_NE(png, nullptr) << error;
        ASSERT_EQ(png->width, c.width);
        ASSERT_EQ(png->height, c.height);
        const Layout layout{*png};
        EXPECT_TRUE(Felt(layout.At(100, 100))) << c.width;
        EXPECT_TRUE(Felt(layout.At(1820, 980))) << c.width;
        // The bar: 1000 x 48 centred 120 below the middle, filled from its left end.
        EXPECT_TRUE(Near(layout.At(470, 660), barFill)) << c.width;
        const auto rightEnd = layout.At(1450, 660);
        EXPECT_TRUE(Near(rightEnd, barFill) || Near(rightEnd, barFrame)) << c.width;
        EXPECT_TRUE(Felt(layout.At(960, 720))) << "below the bar, " << c.width;
        // The caption: white text in its box 60 above the middle, none beside it.
        EXPECT_GT(layout.WhiteIn(360, 430, 1560, 530), 20) << c.width;
        EXPECT_EQ(layout.WhiteIn(0, 430, 300, 530), 0) << c.width;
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
    // The message is a fragment to be found in the error text, not the whole of it. The row with a
    // missing --font also sets CARDROW_FONT, to show that the file given by the option is the one
    // reported.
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
        // Keeps every run, including those without any options of their own, on the test's own
        // data folder.
        args.insert(args.end(), {"--data-dir", data});
        CardrowRun out = RunCardrow(args, c.env);
        EXPECT_EQ(out.exitCode, 2) << c.name << ": " << out.errors;
        EXPECT_NE(out.errors.find(c.message), std::string::npos) << c.name << ": " << out.errors;
        // All rows share this path, so a picture written by one row would fail the later ones as
        // well.
        EXPECT_FALSE(std::filesystem::exists(shot)) << c.name;
    }
}

TEST_F(HeadlessScreenshotTest, UnwritableFileFailsAfterTheRun) {
    if (!std::filesystem::is_directory("/proc/self")) {
        GTEST_SKIP() << "needs /proc, a folder nobody can create files in";
    }
    // The folder /proc exists, so this request gets past the check for a missing folder and fails
    // only when the picture is written.
    CardrowRun out = RunCardrow(
        {"--headless", "--screenshot", "/proc/cardrow-shot.png", "--at", "0.1", "--data-dir", data});
    // The code is the same 2 that a bad request gives; the message is what tells the two apart.
    EXPECT_EQ(out.exitCode, 2) << out.errors;
    EXPECT_NE(out.errors.find("cannot write /proc/cardrow-shot.png"), std::string::npos) << out.errors;
}

}  // namespace
