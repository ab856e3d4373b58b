/*
 * Runs tables of inputs through stateless helpers for text, ranges, vectors and colours, then
 * tests random picks and the scaling of UI objects. The first groups need no engine fixture. The
 * scaling tests do, because they create scene objects, and they also depend on the global screen
 * size, which their fixture resets afterwards.
 */
#include "frame/Utils.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <set>

#include "FrameTest.h"
#include "engine/core/Object.h"
#include "engine/core/RectTransform.h"
#include "engine/ui/Screen.h"

namespace {

using tessel::Vector3;
using Vare::Utils;

// Zero and negative values both give "00", single digits gain a leading zero, and longer numbers
// stay whole, so 100 is not cut to two digits.
TEST(UtilsFormatTest, FormatTimeGivesTwoDigitsFromOneToNine) {
    const struct {
        int32_t value;
        const char* expected;
    } cases[] = {{0, "00"}, {-5, "00"}, {1, "01"},  {7, "07"},
                 {9, "09"}, {10, "10"}, {42, "42"}, {100, "100"}};
    for (const auto& c : cases) {
        EXPECT_EQ(Utils::FormatTime(c.value), c.expected) << c.value;
    }
}

TEST(UtilsFormatTest, TimeToStringSplitsHoursMinutesSeconds) {
    using Parts = std::array<std::string, 3>;
    // 3725 is 1 * 3600 + 2 * 60 + 5. Hours do not roll over into days, so 360000 seconds give
    // "100", and a negative time gives "00" in all three parts.
    const struct {
        int32_t seconds;
        Parts expected;
    } cases[] = {
        {3725, {"01", "02", "05"}},    {59, {"00", "00", "59"}},    {3600, {"01", "00", "00"}},
        {3599, {"00", "59", "59"}},    {0, {"00", "00", "00"}},     {-75, {"00", "00", "00"}},
        {360000, {"100", "00", "00"}}, {86399, {"23", "59", "59"}}, {60, {"00", "01", "00"}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Utils::TimeToString(c.seconds), c.expected) << c.seconds;
    }
}

TEST(UtilsFormatTest, FormatNumberGroupsDigitsFromTheRight) {
    // Digits are counted from the right and the sign is not one of them, so -1234 becomes "-1,234"
    // and -1 in groups of one stays "-1". A range of 0 turns grouping off, -3 works like 3, and a
    // range wider than the number leaves it as it is. The separator may be longer than one
    // character.
    const struct {
        int32_t value;
        int32_t range;
        const char* separator;
        const char* expected;
    } cases[] = {
        {1234567, 3, " ", "1 234 567"},
        {-1234, 3, ",", "-1,234"},
        {999, 3, ",", "999"},
        {123456, 0, " ", "123456"},
        {1234, 1, ".", "1.2.3.4"},
        {-1000, 3, ".", "-1.000"},
        {0, 3, ",", "0"},
        {1000, 3, ",", "1,000"},
        {123456, 3, ",", "123,456"},
        {1234567, -3, " ", "1 234 567"},
        {-1, 1, ".", "-1"},
        {1234567, 2, "::", "1::23::45::67"},
        {2147483647, 3, ",", "2,147,483,647"},
        {12345, 10, ",", "12345"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Utils::FormatNumber(c.value, c.range, c.separator), c.expected)
            << c.value << " by " << c.range;
    }
}

// Clamp answers whether the value lies in the range and does not return a limited value. Both ends
// belong to the range, and reversed borders such as 5..0 contain nothing, not even 3.
TEST(UtilsCompareTest, ClampTestsWithoutLimiting) {
    const struct {
        int32_t value;
        int32_t min;
        int32_t max;
        bool expected;
    } integers[] = {
        {5, 5, 5, true}, {0, -1, 1, true}, {6, 0, 5, false}, {-1, 0, 5, false}, {3, 5, 0, false},
    };
    for (const auto& c : integers) {
        EXPECT_EQ(Utils::Clamp(c.value, c.min, c.max), c.expected)
            << c.value << " in " << c.min << ".." << c.max;
    }

    // NaN fails every ordered comparison, so it counts as outside only if the helper asks whether
    // the value is within the borders; asking whether it is beyond one of them would let it in.
    const struct {
        float value;
        float min;
        float max;
        bool expected;
    } floats[] = {
        {5.0f, 0.0f, 5.0f, true},
        {0.0f, 0.0f, 5.0f, true},
        {5.0001f, 0.0f, 5.0f, false},
        {-0.0001f, 0.0f, 5.0f, false},
        {std::numeric_limits<float>::quiet_NaN(), 0.0f, 5.0f, false},
        {1.0f, 2.0f, 0.0f, false},  // an empty range holds nothing
    };
    for (const auto& c : floats) {
        EXPECT_EQ(Utils::Clamp(c.value, c.min, c.max), c.expected)
            << c.value << " in " << c.min << ".." << c.max;
    }
}

TEST(UtilsCompareTest, CompareVectorsAllowsOnlyRelativeNoise) {
    // The tolerance grows with the size of the numbers. Near 1000000 neighbouring floats are
    // 0.0625 apart, so a difference of 0.5 still passes and 2 does not. Around zero there is
    // almost no slack: 1e-30 already differs, and only the smallest denormal counts as equal.
    const struct {
        Vector3 a;
        Vector3 b;
        bool expected;
    } cases[] = {
        {{1, 2, 3}, {1.0000001f, 2, 3}, true},
        {{0, 0, 0}, {0.001f, 0, 0}, false},
        {{0, 0, 0}, {0, 0, 0}, true},
        {{1000000, 0, 0}, {1000000.5f, 0, 0}, true},
        {{1000000, 0, 0}, {1000002, 0, 0}, false},
        {{1, 2, 3}, {1, 2, 3.001f}, false},
        {{0, 0, 0}, {std::numeric_limits<float>::denorm_min(), 0, 0}, true},
        {{0, 0, 0}, {1e-30f, 0, 0}, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Utils::CompareVectors(c.a, c.b), c.expected) << c.b.x << " " << c.b.y << " " << c.b.z;
    }
}

TEST(UtilsRandomTest, GetRandomDrawsEveryElementAndEmptyGivesEmptyValue) {
    // A fixed seed makes the draws repeat from run to run, so the result does not depend on luck.
    tessel::Random::InitState(7);
    for (int i = 0; i < 20; ++i) {
        ASSERT_EQ(Utils::GetRandom(std::vector<std::string>{"only"}), "only");
    }
    // An empty list has nothing to index, so the helper returns the element type's empty value: 0
    // for a number, null for a pointer.
    EXPECT_EQ(Utils::GetRandom(std::vector<int>{}), 0);
    EXPECT_EQ(Utils::GetRandom(std::vector<std::string>{}), "");
    EXPECT_EQ(Utils::GetRandom(std::vector<const char*>{}), nullptr);

    const std::vector<int> list{1, 2, 3, 4};
    std::set<int> seen;
    // With four elements, 400 draws leave practically no chance of missing one, so a set of four
    // shows that both ends of the list can be drawn.
    for (int i = 0; i < 400; ++i) {
        int drawn = Utils::GetRandom(list);
        ASSERT_TRUE(drawn >= 1 && drawn <= 4) << drawn;
        seen.insert(drawn);
    }
    EXPECT_EQ(seen.size(), 4u);
}

TEST(UtilsColorTest, ColorHexToRGBReadsHtmlForms) {
    // The short form doubles each digit, so the 8 in "#0008" becomes hex 88, an alpha of 136.
    // Eight digits carry their own alpha, hex 80 being 128, and forms without one are opaque.
    // Colour names ignore case. A missing '#', a wrong number of digits or a digit that is not hex
    // gives a colour with all four channels zero.
    const struct {
        const char* text;
        tessel::Color expected;
    } cases[] = {
        {"#FF0000", {1, 0, 0, 1}}, {"#00ff0080", tessel::Color::FromBytes(0, 255, 0, 128)},
        {"#fff", {1, 1, 1, 1}},    {"#0008", tessel::Color::FromBytes(0, 0, 0, 136)},
        {"red", {1, 0, 0, 1}},     {"Blue", {0, 0, 1, 1}},
        {"#12345", {0, 0, 0, 0}},  {"FF0000", {0, 0, 0, 0}},
        {"#GG0000", {0, 0, 0, 0}}, {"", {0, 0, 0, 0}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Utils::ColorHexToRGB(c.text), c.expected) << c.text;
    }
}

class UtilsSceneTest : public FrameTest {
protected:
    // The screen size is static, so the last size set by a test would otherwise reach the tests
    // that follow.
    ~UtilsSceneTest() override { tessel::Screen::SetSize(1920, 1080); }
};

TEST_F(UtilsSceneTest, ScaleAdaptiveAppliesTheLastBandHoldingTheRatio) {
    // The ratio is height divided by width, so 1140 / 2000 is 0.57, and portrait 1920 / 1080 is
    // about 1.78, above all the bands. Inside a band z becomes 0 as well; outside, the whole scale
    // is left alone.
    const struct {
        int width;
        int height;
        Vector3 expected;
    } cases[] = {
        {2000, 1140, {0.9f, 0.9f, 0}},    // 0.57, lower border
        {2000, 1200, {0.9f, 0.9f, 0}},    // 0.60
        {2000, 1300, {0.8f, 0.8f, 0}},    // 0.65: both bands, the later wins
        {2000, 1400, {0.8f, 0.8f, 0}},    // 0.70
        {2000, 1460, {0.75f, 0.75f, 0}},  // 0.73
        {2000, 1500, {0.75f, 0.75f, 0}},  // 0.75
        {2000, 1600, {0.7f, 0.7f, 0}},    // 0.80
        {2000, 1800, {0.7f, 0.7f, 0}},    // 0.90, upper border
        {1920, 1080, {2, 3, 4}},          // 0.5625: unchanged
        {2000, 1820, {2, 3, 4}},          // 0.91: unchanged
        {1080, 1920, {2, 3, 4}},          // portrait: unchanged
    };
    for (const auto& c : cases) {
        // Each case gets its own object with an uneven scale that no band produces, so "unchanged"
        // cannot be confused with a result left by an earlier case.
        tessel::Object& object = tessel::Object::CreateUI("Panel");
        object.transform().SetLocalScale({2, 3, 4});
        tessel::Screen::SetSize(c.width, c.height);
        Utils::ScaleAdaptive(object.transform());
        EXPECT_EQ(object.transform().localScale(), c.expected) << c.width << " x " << c.height;
    }
}

// The height comes first in the log line. At 0.5625 no band applies, so the line is written even
// when the scale stays as it was.
TEST_F(UtilsSceneTest, ScaleAdaptiveLogsHeightByWidth) {
    tessel::Object& object = tessel::Object::CreateUI("Panel");
    tessel::Screen::SetSize(1920, 1080);
    Utils::ScaleAdaptive(object.transform());
    EXPECT_EQ(Lines(), std::vector<std::string>{"1080 x 1920"});
}

TEST_F(UtilsSceneTest, AdjustImageSizeCoversTheCanvasWithYScaleKept) {
    tessel::Object& canvas = tessel::Object::CreateUI("Canvas");
    static_cast<tessel::RectTransform&>(canvas.transform()).SetSizeDelta({1920, 1080});
    tessel::Object& image = tessel::Object::CreateUI("Image", &canvas.transform());
    static_cast<tessel::RectTransform&>(image.transform()).SetSizeDelta({960, 720});
    image.transform().SetLocalScale({1, 1, 7});

    Utils::adjustImageSize(&image, &canvas);
    // sx = 2, sy = 1.5: x takes the larger, y stays sy, z is kept.
    EXPECT_EQ(image.transform().localScale(), Vector3(2.0f, 1.5f, 7.0f));

    // Back to a plain scale, so that a call which acted despite a missing object would show up as
    // x = 2 and y = 1.5. If either argument is null, nothing is changed.
    image.transform().SetLocalScale({1, 1, 1});
    Utils::adjustImageSize(&image, nullptr);
    Utils::adjustImageSize(nullptr, &canvas);
    EXPECT_EQ(image.transform().localScale(), Vector3(1, 1, 1));
}

}  // namespace
