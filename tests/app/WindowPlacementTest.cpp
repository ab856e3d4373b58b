/*
 * Checks how a window's size and fullscreen flag come out of a settings file, how they go back in,
 * and what size a first window gets. Each table row is written as raw text into a fresh temporary
 * folder and read through a SettingsFile, so the rows do not depend on Write. The round trip then
 * covers Write followed by Read on a file that already holds another setting. The first-size cases
 * pass display sizes straight to FirstSize and touch no file.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "app/WindowPlacement.h"
#include "support/TempFolder.h"

using cardrow::FrameSize;
using cardrow::WindowPlacement;

namespace {

// One row of the read table. The name also becomes the test's suffix, so it must be unique and
// hold only letters, digits and underscores.
struct ReadCase {
    const char* name;
    const char* file;  // the settings file's text; nullptr for no file
    FrameSize size;
    bool fullscreen;
};

// GoogleTest finds this by argument-dependent lookup; without it a failing row would be shown as
// the raw bytes of the struct.
void PrintTo(const ReadCase& c, std::ostream* out) {
    *out << c.name;
}

class WindowPlacementReadTest : public ::testing::TestWithParam<ReadCase> {};

TEST_P(WindowPlacementReadTest, ReadsWhatIsUsableAndDefaultsTheRest) {
    const ReadCase& c = GetParam();
    testing_support::TempFolder folder;
    const tessel::SettingsFile file(folder / "settings.json");
    if (c.file != nullptr) {
        // The temporary stream is closed at the end of this statement, so the whole text is on
        // disk before Read opens the file.
        std::ofstream(file.path()) << c.file;
    }
    const WindowPlacement placement = WindowPlacement::Read(file);
    EXPECT_EQ(placement.size.width, c.size.width);
    EXPECT_EQ(placement.size.height, c.size.height);
    EXPECT_EQ(placement.fullscreen, c.fullscreen);
    // The expectation hangs on the row's name: only "remembered" has a usable size, and renaming
    // that row would break this check.
    EXPECT_EQ(placement.sizeRemembered, std::string(c.name) == "remembered");
}

constexpr FrameSize kDefault = WindowPlacement::kDefaultSize;

// Width and height are taken or dropped as a pair: "too_large" and "one_side" both give the width
// 1600 that "remembered" accepts, yet expect the whole default size. The fullscreen flag is judged
// apart from the size, as "fullscreen_only" shows.
INSTANTIATE_TEST_SUITE_P(
    Files, WindowPlacementReadTest,
    ::testing::Values(
        ReadCase{"no_file", nullptr, kDefault, false},
        ReadCase{"other_members_only", R"({"backend": "http://h/"})", kDefault, false},
        ReadCase{"remembered",
                 R"({"window": {"width": 1600, "height": 900, "fullscreen": true}})",
                 {1600, 900},
                 true},
        ReadCase{"fullscreen_only", R"({"window": {"fullscreen": true}})", kDefault, true},
        // A window too small to play in, or sizes of the wrong kind, are not restored.
        ReadCase{"too_small", R"({"window": {"width": 100, "height": 900}})", kDefault, false},
        ReadCase{"too_large", R"({"window": {"width": 1600, "height": 99999}})", kDefault, false},
        ReadCase{"fractional", R"({"window": {"width": 1600.5, "height": 900}})", kDefault, false},
        ReadCase{"text_sizes", R"({"window": {"width": "1600", "height": "900"}})", kDefault, false},
        ReadCase{"one_side", R"({"window": {"width": 1600}})", kDefault, false},
        ReadCase{"fullscreen_not_boolean", R"({"window": {"fullscreen": "yes"}})", kDefault, false},
        ReadCase{"not_an_object", R"({"window": [1600, 900]})", kDefault, false},
        ReadCase{"broken_file", R"({"window": )", kDefault, false}),
    [](const auto& info) { return std::string(info.param.name); });

// Write has to merge into the file: the backend entry put there first must still be found
// afterwards.
TEST(WindowPlacementTest, AWrittenPlacementReadsBackBesideTheOtherSettings) {
    testing_support::TempFolder folder;
    const tessel::SettingsFile file(folder / "settings.json");
    std::ofstream(file.path()) << R"({"backend": "http://h/"})";
    WindowPlacement placement;
    placement.size = {2000, 1100};
    placement.fullscreen = true;
    ASSERT_TRUE(placement.Write(file));
    const WindowPlacement read = WindowPlacement::Read(file);
    EXPECT_EQ(read.size.width, 2000);
    EXPECT_EQ(read.size.height, 1100);
    EXPECT_TRUE(read.fullscreen);
    EXPECT_EQ(file.Get("backend"), "http://h/");
}

// A first window (no size in the file) takes about two thirds of the display each way, within the
// smallest side and the display itself.
TEST(WindowPlacementFirstSizeTest, TwoThirdsOfTheDisplay) {
    // Fractions are cut off: 1366 * 2 / 3 is 910.67 and gives 910. For 400 by 300 the two thirds
    // are 266 and 200; the width is raised to 320, while the height stops at the display's own
    // 300. An unknown or zero-sized display gives the default size.
    const struct {
        std::optional<FrameSize> display;
        FrameSize expected;
    } cases[] = {{FrameSize{3840, 2160}, {2560, 1440}},
                 {FrameSize{1920, 1080}, {1280, 720}},
                 {FrameSize{1366, 768}, {910, 512}},
                 {FrameSize{400, 300}, {320, 300}},
                 {std::nullopt, WindowPlacement::kDefaultSize},
                 {FrameSize{0, 0}, WindowPlacement::kDefaultSize}};
    for (const auto& c : cases) {
        const FrameSize size = WindowPlacement::FirstSize(c.display);
        EXPECT_EQ(size.width, c.expected.width) << c.expected.width;
        EXPECT_EQ(size.height, c.expected.height) << c.expected.height;
    }
}

}  // namespace
