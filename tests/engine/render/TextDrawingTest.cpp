/*
 * Draws text blocks into a 400 x 200 black frame and judges them by their ink, the count and
 * bounding box of the pixels that are no longer black. The fixture loads one font for the suite
 * and gives it to a fresh renderer before each test; tests that draw twice begin a new frame in
 * between so that the inks do not add up. Sizes and positions are checked with bounds or margins,
 * not against exact glyph shapes. A separate test covers drawing with no font set.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cmath>

#include "engine/core/Debug.h"
#include "engine/render/SoftwareRenderer.h"

using namespace tessel;

namespace {

struct Ink {
    int count = 0;
    // The limits start inside out, so the first pixel found sets all four. Width and height need a
    // count above zero: on the starting values the subtraction would overflow an int.
    int minX = INT_MAX, minY = INT_MAX, maxX = INT_MIN, maxY = INT_MIN;
    int width() const { return maxX - minX + 1; }
    int height() const { return maxY - minY + 1; }
};

class TextDrawingTest : public ::testing::Test {
protected:
    // Runs once for the suite, so the font file is looked up a single time and needs to be present
    // at this path.
    static void SetUpTestSuite() { font = Font::Find("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"); }
    static void TearDownTestSuite() { font.reset(); }
    void SetUp() override {
        // Needed before any DrawText, which without a font logs an error and draws nothing.
        r.SetFont(font);
        r.BeginFrame(400, 200, Color::black());
    }

    // The corners place the block on screen, while localSize is the space in which the text is
    // laid out. Here both have the same size, so the font size is in screen pixels; tests replace
    // the corners to scale or turn the block.
    static Renderer::TextBlock Block(std::vector<TextLayout::Span> spans, float x, float y, float w, float h,
                                     float fontSize = 24) {
        Renderer::TextBlock t;
        t.corners = {Vector2{x, y}, Vector2{x + w, y}, Vector2{x + w, y + h}, Vector2{x, y + h}};
        t.localSize = {w, h};
        t.spans = std::move(spans);
        t.fontSize = fontSize;
        return t;
    }
    static TextLayout::Span Plain(std::string text, Color color = Color::white()) {
        TextLayout::Span s;
        s.text = std::move(text);
        s.color = color;
        return s;
    }
    // Pixels that differ from the black background, optionally only those passing a test.
    template <typename Pred>
    Ink InkWhere(Pred pred) const {
        Ink ink;
        for (int y = 0; y < 200; ++y) {
            for (int x = 0; x < 400; ++x) {
                Color c = r.GetPixel(x, y);
                // A trace in any channel counts, so the faint pixels on smoothed glyph edges
                // belong to the ink.
                if ((c.r > 0 || c.g > 0 || c.b > 0) && pred(c)) {
                    ++ink.count;
                    ink.minX = std::min(ink.minX, x);
                    ink.maxX = std::max(ink.maxX, x);
                    ink.minY = std::min(ink.minY, y);
                    ink.maxY = std::max(ink.maxY, y);
                }
            }
        }
        return ink;
    }
    Ink AllInk() const {
        return InkWhere([](Color) { return true; });
    }

    SoftwareRenderer r{{400, 200}};
    static inline std::shared_ptr<Font> font;
};

TEST_F(TextDrawingTest, TextInksInsideItsRectangleAndNowhereElse) {
    // The rectangle covers x from 50 to 349 and y from 40 to 159. The text mixes Latin, Cyrillic
    // and card suits.
    r.DrawText(Block({Plain("Hello ♠♥♦♣ Привет, a line that wraps")}, 50, 40, 300, 120));
    Ink ink = AllInk();
    EXPECT_GT(ink.count, 500);
    EXPECT_GE(ink.minX, 50);
    EXPECT_LT(ink.maxX, 350);
    EXPECT_GE(ink.minY, 40);
    EXPECT_LT(ink.maxY, 160);
    EXPECT_GT(ink.height(), 2 * 24);  // it wrapped onto a second line
}

TEST_F(TextDrawingTest, AlignmentMovesTheInkWithinTheRectangle) {
    auto right = Block({Plain("Right")}, 0, 0, 400, 200);
    right.horizontal = TextLayout::Horizontal::Right;
    right.vertical = TextLayout::Vertical::Bottom;
    r.DrawText(right);
    Ink ink = AllInk();
    EXPECT_GT(ink.minX, 300);
    EXPECT_GE(ink.maxX, 390);
    EXPECT_GT(ink.minY, 150);
}

TEST_F(TextDrawingTest, ColourRunsAreDrawnInTheirColour) {
    r.DrawText(Block({Plain("red", Color(1, 0, 0)), Plain(" blue", Color(0, 0, 1))}, 10, 10, 380, 60));
    // The 0.5 threshold leaves out faint edge pixels, while the zero tests on the other channels
    // would reject any mixing of the two runs.
    Ink red = InkWhere([](Color c) { return c.r > 0.5f && c.b == 0 && c.g == 0; });
    Ink blue = InkWhere([](Color c) { return c.b > 0.5f && c.r == 0 && c.g == 0; });
    EXPECT_GT(red.count, 50);
    EXPECT_GT(blue.count, 50);
    EXPECT_LT(red.maxX, blue.minX);
    EXPECT_EQ(InkWhere([](Color c) { return c.g > 0; }).count, 0);
}

TEST_F(TextDrawingTest, BoldRunIsHeavier) {
    r.DrawText(Block({Plain("Weight")}, 0, 0, 400, 100, 40));
    int regular = AllInk().count;
    r.BeginFrame(400, 200, Color::black());
    auto bold = Plain("Weight");
    bold.style = Font::Style::Bold;
    r.DrawText(Block({bold}, 0, 0, 400, 100, 40));
    // Integer arithmetic for at least a tenth more ink, enough to tell a bold face from small
    // differences in smoothing.
    EXPECT_GT(AllInk().count, regular * 11 / 10);
}

TEST_F(TextDrawingTest, InlineSpriteIsDrawnBetweenTheWords) {
    auto texture = std::make_shared<Texture2D>();
    texture->width = 2;
    texture->height = 2;
    // Sixteen bytes are four RGBA texels, all clear at first; the loop then sets green at offset 1
    // and alpha at offset 3 of each.
    texture->pixels.assign(16, 0);
    for (int i = 0; i < 4; ++i) {
        texture->pixels[i * 4 + 1] = 255;  // green
        texture->pixels[i * 4 + 3] = 255;
    }
    auto sprite = std::make_shared<Sprite>();
    sprite->texture = texture;
    sprite->rect = Rect(0, 0, 2, 2);
    TextLayout::Span icon;
    // A span that carries a sprite and no text stands for the icon in the line.
    icon.sprite = sprite;
    r.DrawText(Block({Plain("a ", Color(1, 0, 0)), icon, Plain(" b", Color(1, 0, 0))}, 10, 10, 380, 60, 30));
    Ink green = InkWhere([](Color c) { return c.g > 0.9f && c.r == 0; });
    Ink red = InkWhere([](Color c) { return c.r > 0.5f; });
    ASSERT_GT(green.count, 100);
    // The sprite is square, so its ink must stay square. The red letters then have to reach past
    // it on both sides.
    EXPECT_NEAR(green.width(), green.height(), 1);
    EXPECT_LT(red.minX, green.minX);
    EXPECT_GT(red.maxX, green.maxX);
}

TEST_F(TextDrawingTest, FontSizeFollowsTheRectanglesScreenScale) {
    // The same layout drawn at twice the screen size: a canvas scaled by 2.
    r.DrawText(Block({Plain("Scale")}, 0, 0, 200, 50, 20));
    Ink small = AllInk();
    r.BeginFrame(400, 200, Color::black());
    auto big = Block({Plain("Scale")}, 0, 0, 200, 50, 20);
    // Only the corners grow, to 400 x 100, while localSize stays 200 x 50. The ratio of 2 has to
    // scale the glyphs without changing the layout; the margin of 4 pixels allows for rounding at
    // the glyph edges.
    big.corners = {Vector2{0, 0}, Vector2{400, 0}, Vector2{400, 100}, Vector2{0, 100}};
    r.DrawText(big);
    Ink large = AllInk();
    EXPECT_NEAR(large.width(), 2 * small.width(), 4);
    EXPECT_NEAR(large.height(), 2 * small.height(), 4);
}

TEST_F(TextDrawingTest, TurnedRectangleTurnsTheText) {
    // A quarter turn clockwise: the text runs downwards.
    auto t = Block({Plain("Sideways")}, 0, 0, 200, 40, 24);
    // The first corner, the text's own top left, is now at the top right of the screen area. The
    // 200-long side runs down from y = 10 to 210, and the 40-high side runs left from x = 240 to
    // 200.
    t.corners = {Vector2{240, 10}, Vector2{240, 210}, Vector2{200, 210}, Vector2{200, 10}};
    r.DrawText(t);
    Ink ink = AllInk();
    EXPECT_GT(ink.height(), 2 * ink.width());
    EXPECT_GE(ink.minX, 200);
    EXPECT_LT(ink.maxX, 240);
}

TEST_F(TextDrawingTest, OpacityFadesTheText) {
    auto t = Block({Plain("Faded")}, 0, 0, 400, 100, 40);
    t.opacity = 0.5f;
    r.DrawText(t);
    // White at half opacity over black gives about 0.5, or 128 / 255 = 0.502 as a byte, so 0.52
    // leaves room for rounding and nothing more.
    Ink bright = InkWhere([](Color c) { return c.r > 0.52f; });
    Ink any = AllInk();
    EXPECT_GT(any.count, 100);
    EXPECT_EQ(bright.count, 0);
}

// Stands outside the fixture, whose SetUp would give the renderer a font.
TEST(TextDrawingWithoutFontTest, IsSkippedWithOneErrorLine) {
    auto capture = std::make_shared<CaptureSink>();
    Debug::AddSink(capture);
    SoftwareRenderer r({50, 50});
    r.BeginFrame(50, 50, Color::black());
    Renderer::TextBlock t;
    t.corners = {Vector2{0, 0}, Vector2{50, 0}, Vector2{50, 50}, Vector2{0, 50}};
    t.localSize = {50, 50};
    t.spans.push_back({"text", Font::Style::Regular, Color::white(), nullptr});
    r.DrawText(t);
    // The second call must stay silent: the error is logged once, not for every block drawn.
    r.DrawText(t);
    // Removed before the checks, so the sink records these two calls and nothing from later tests.
    Debug::RemoveSink(capture);
    EXPECT_EQ(capture->Entries().size(), 1u);
    EXPECT_TRUE(capture->Contains("without a font"));
    EXPECT_EQ(r.GetPixel(25, 25), Color::black());
}

}  // namespace
