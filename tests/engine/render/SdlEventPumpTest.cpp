#include <gtest/gtest.h>

#include "engine/render/SdlEventPump.h"

using namespace tessel;

namespace {

struct PointCase {
    const char* name;
    Vector2 window;
    Renderer::Size windowSize;
    Renderer::Size drawable;
    Vector2 expected;
};

// The case's name, so that the test's name reads as the case.
void PrintTo(const PointCase& c, std::ostream* out) {
    *out << c.name;
}

class SdlEventPumpPointTest : public ::testing::TestWithParam<PointCase> {};

TEST_P(SdlEventPumpPointTest, WindowPointsBecomeScreenPixelsFromTheBottom) {
    const PointCase& c = GetParam();
    Vector2 s = SdlEventPump::WindowToScreen(c.window, c.windowSize, c.drawable);
    EXPECT_FLOAT_EQ(s.x, c.expected.x);
    EXPECT_FLOAT_EQ(s.y, c.expected.y);
}

INSTANTIATE_TEST_SUITE_P(
    Points, SdlEventPumpPointTest,
    ::testing::Values(PointCase{"top_left", {0, 0}, {1280, 720}, {1280, 720}, {0.5f, 719.5f}},
                      PointCase{"bottom_right", {1279, 719}, {1280, 720}, {1280, 720}, {1279.5f, 0.5f}},
                      // A high-density display: two drawable pixels a window point.
                      PointCase{"high_density", {100, 50}, {640, 360}, {1280, 720}, {201, 619}},
                      PointCase{"empty_window", {3, 4}, {0, 0}, {0, 0}, {3.5f, -4.5f}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(SdlEventPumpTest, TouchPositionsSpanTheDrawableFromTheBottom) {
    Vector2 s = SdlEventPump::TouchToScreen({0.25f, 0.1f}, {1920, 1080});
    EXPECT_FLOAT_EQ(s.x, 480);
    EXPECT_FLOAT_EQ(s.y, 972);
}

}  // namespace
