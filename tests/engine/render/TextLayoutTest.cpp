/*
 * Checks how TextLayout::Build turns styled spans, a box and settings into positioned pieces, from
 * wrapping and alignment to inline sprites and line spacing. Tests make spans with Plain and Bold,
 * pass them through Lay, then read the pieces back by line number or by geometry. Where a break
 * must fall at a certain place, the box is sized from widths measured with the layout's own font
 * and pixel size. The font is shared by a whole suite, while each test has its own settings, which
 * Lay partly overwrites.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <string>

#include "engine/render/TextLayout.h"

using namespace tessel;

namespace {

using H = TextLayout::Horizontal;
using V = TextLayout::Vertical;

class TextLayoutTest : public ::testing::Test {
protected:
    // Runs once per suite. TextLayoutAlignTest inherits it and is a suite of its own, so the font
    // is set and dropped again for those tests.
    static void SetUpTestSuite() { font = Font::Find("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"); }
    static void TearDownTestSuite() { font.reset(); }

    static TextLayout::Span Plain(std::string text, Color color = Color::white()) {
        TextLayout::Span s;
        s.text = std::move(text);
        s.color = color;
        return s;
    }
    static TextLayout::Span Bold(std::string text) {
        TextLayout::Span s = Plain(std::move(text));
        s.style = Font::Style::Bold;
        return s;
    }
    // Writes box, alignment and wrapping on every call and leaves the other settings alone. A test
    // that wants another line spacing can therefore set it before the call, and a second call does
    // not inherit the first one's alignment.
    std::vector<TextLayout::Piece> Lay(std::vector<TextLayout::Span> spans, Vector2 box, H h = H::Left,
                                       V v = V::Top, TextLayout::Wrap wrap = TextLayout::Wrap::Words) {
        settings.boxSize = box;
        settings.horizontal = h;
        settings.vertical = v;
        settings.wrap = wrap;
        return TextLayout::Build(*font, spans, settings);
    }
    static int Lines(const std::vector<TextLayout::Piece>& pieces) {
        int n = 0;
        for (const auto& p : pieces) {
            n = std::max(n, p.line + 1);
        }
        return n;
    }
    // Joins the line's pieces in the order Build returned them, without sorting by position. A
    // line with no pieces gives an empty string, and a sprite shows up as a marker.
    static std::string LineText(const std::vector<TextLayout::Piece>& pieces, int line) {
        std::string out;
        for (const auto& p : pieces) {
            if (p.line == line) {
                out += p.sprite ? "[sprite]" : p.text;
            }
        }
        return out;
    }
    // Measures in the regular style only, so for bold text it is a figure to compare against and
    // not the laid-out width.
    int Width(const std::string& text) const {
        return font->MeasureWidth(text, Font::Style::Regular, settings.pixelSize);
    }

    // The 20 has to match the literal 20 that tests pass to LineHeight, Ascent and FigureHeight.
    // The empty box is filled in by Lay.
    TextLayout::Settings settings{{}, 20};
    static inline std::shared_ptr<Font> font;
};

TEST_F(TextLayoutTest, WordsWrapAtSpacesWithinTheWidth) {
    // Fits the wider of the two expected lines with two pixels to spare. The expected break needs
    // "one two three" to be wider than this.
    float box = static_cast<float>(std::max(Width("one two"), Width("three four"))) + 2;
    auto pieces = Lay({Plain("one two three four")}, {box, 500});
    ASSERT_EQ(Lines(pieces), 2);
    EXPECT_EQ(LineText(pieces, 0), "one two");
    EXPECT_EQ(LineText(pieces, 1), "three four");
    for (const auto& p : pieces) {
        EXPECT_LE(p.position.x + p.size.x, box) << p.text;
        EXPECT_GE(p.position.x, 0);
    }
    // Comparing pieces 0 and 1 gives the line distance only because the first line is a single
    // piece.
    EXPECT_EQ(pieces[1].position.y - pieces[0].position.y, font->LineHeight(20));
}

TEST_F(TextLayoutTest, WithoutWrappingOneLineOverflows) {
    auto pieces = Lay({Plain("one two three four")}, {30, 500}, H::Left, V::Top, TextLayout::Wrap::None);
    EXPECT_EQ(Lines(pieces), 1);
    EXPECT_GT(pieces.back().position.x + pieces.back().size.x, 30);
}

TEST_F(TextLayoutTest, NewlinesBreakAndKeepEmptyLines) {
    auto pieces = Lay({Plain("top\n\nbottom")}, {500, 500});
    EXPECT_EQ(Lines(pieces), 3);
    EXPECT_EQ(LineText(pieces, 0), "top");
    EXPECT_EQ(LineText(pieces, 1), "");
    EXPECT_EQ(LineText(pieces, 2), "bottom");
}

TEST_F(TextLayoutTest, WordLongerThanTheBoxBreaksBetweenLetters) {
    float box = static_cast<float>(Width("abcd"));
    auto pieces = Lay({Plain("abcdefghijkl")}, {box, 500});
    // Twelve letters in a box as wide as "abcd" need about three lines. Letter widths differ, so
    // only a lower bound is checked.
    EXPECT_GE(Lines(pieces), 3);
    std::string joined;
    for (int i = 0; i < Lines(pieces); ++i) {
        joined += LineText(pieces, i);
    }
    EXPECT_EQ(joined, "abcdefghijkl");
    for (const auto& p : pieces) {
        EXPECT_LE(p.position.x + p.size.x, box + 1) << p.text;
    }
}

TEST_F(TextLayoutTest, MultibyteLettersAreNeverCut) {
    // Two of these letters fill a line, so the six of them alone take three lines before the card
    // suits follow.
    float box = static_cast<float>(Width("ЖЖ"));
    auto pieces = Lay({Plain("ЖЖЖЖЖЖ♠♥♦♣")}, {box, 500});
    std::string joined;
    for (const auto& p : pieces) {
        joined += p.text;
    }
    EXPECT_EQ(joined, "ЖЖЖЖЖЖ♠♥♦♣");
    EXPECT_GE(Lines(pieces), 3);
}

TEST_F(TextLayoutTest, StyledRunsStayTogetherAndKeepTheirStyle) {
    auto pieces = Lay({Plain("a "), Bold("bold"), Plain(" and "), Plain("red", Color(1, 0, 0))}, {1000, 100});
    // The box is wide enough for one line, so each span comes back as one piece. The last two
    // share a style but differ in colour.
    ASSERT_EQ(pieces.size(), 4u);
    EXPECT_EQ(pieces[0].text, "a ");
    EXPECT_EQ(pieces[1].text, "bold");
    EXPECT_EQ(pieces[1].style, Font::Style::Bold);
    EXPECT_EQ(pieces[2].text, " and ");
    EXPECT_EQ(pieces[3].color, Color(1, 0, 0));
    for (std::size_t i = 1; i < pieces.size(); ++i) {
        EXPECT_FLOAT_EQ(pieces[i].position.x, pieces[i - 1].position.x + pieces[i - 1].size.x);
    }
    // Width measures the regular style, so a larger size shows that the bold run was measured as
    // bold.
    EXPECT_GT(pieces[1].size.x, Width("bold"));
}

TEST_F(TextLayoutTest, WordSplitAcrossStylesDoesNotBreakAtTheStyleChange) {
    // The first span fits with a pixel to spare, but "ld" does not fit after it. The break must go
    // back to the last space, inside the first span, and carry "Bo" down to join "ld".
    float box = static_cast<float>(Width("xx Bo")) + 1;
    auto pieces = Lay({Plain("xx Bo"), Bold("ld")}, {box, 500});
    ASSERT_EQ(Lines(pieces), 2);
    EXPECT_EQ(LineText(pieces, 0), "xx");
    EXPECT_EQ(LineText(pieces, 1), "Bold");
}

TEST_F(TextLayoutTest, InlineSpriteTakesRoomInItsLine) {
    auto sprite = std::make_shared<Sprite>();
    // Twice as wide as high. The layout scales the height to the font's ascent and keeps the
    // ratio, so an ascent of 19 would give an icon of 38 by 19.
    sprite->rect = Rect(0, 0, 64, 32);
    TextLayout::Span icon;
    icon.sprite = sprite;
    auto pieces = Lay({Plain("pay "), icon, Plain(" 100")}, {1000, 100});
    ASSERT_EQ(pieces.size(), 3u);
    ASSERT_TRUE(pieces[1].sprite);
    float ascent = static_cast<float>(font->Ascent(20));
    EXPECT_FLOAT_EQ(pieces[1].size.y, ascent);
    EXPECT_FLOAT_EQ(pieces[1].size.x, 2 * ascent);
    EXPECT_FLOAT_EQ(pieces[2].position.x, pieces[1].position.x + pieces[1].size.x);
    // The icon's middle is the figures' middle, level with the "100" beside it.
    const float baseline = pieces[2].position.y + ascent;
    // Y grows downwards, so the middle of the figures lies half their height above the baseline,
    // hence the subtraction below.
    const float figures = static_cast<float>(font->FigureHeight(20));
    EXPECT_NEAR(pieces[1].position.y + pieces[1].size.y / 2, baseline - figures / 2, 0.5f);
}

struct AlignCase {
    const char* name;
    H h;
    V v;
};

// The case's name, so that the test's name reads as the case.
void PrintTo(const AlignCase& c, std::ostream* out) {
    *out << c.name;
}

class TextLayoutAlignTest : public TextLayoutTest, public ::testing::WithParamInterface<AlignCase> {};

TEST_P(TextLayoutAlignTest, BlockSitsOnTheAlignedSideOfTheBox) {
    const AlignCase& c = GetParam();
    const Vector2 box{400, 200};
    // The two lines differ in width, so centred and right-aligned lines each need an offset of
    // their own.
    auto pieces = Lay({Plain("two\nlines here")}, box, c.h, c.v);
    ASSERT_EQ(Lines(pieces), 2);
    float top = pieces.front().position.y;
    float bottom = pieces.back().position.y + pieces.back().size.y;
    switch (c.v) {
        case V::Top:
            EXPECT_EQ(top, 0);
            break;
        case V::Middle:
            // The gap above must equal the gap below within a pixel, which leaves room for an odd
            // remainder: a block 47 high in a box of 200 leaves 153, say 76 and 77.
            EXPECT_NEAR(top, box.y - bottom, 1);
            break;
        case V::Bottom:
            EXPECT_EQ(bottom, box.y);
            break;
    }
    // Checking each piece against the box edges works because each line here is one piece. With
    // several pieces in a line, only the outer ones would touch an edge.
    for (const auto& p : pieces) {
        float left = p.position.x;
        float right = p.position.x + p.size.x;
        switch (c.h) {
            case H::Left:
                EXPECT_EQ(left, 0);
                break;
            case H::Center:
                EXPECT_NEAR(left, box.x - right, 1);
                break;
            case H::Right:
                EXPECT_EQ(right, box.x);
                break;
        }
    }
}

// The last argument turns the case's name into the end of the test's name. GoogleTest needs these
// to be unique and made of letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(NineWays, TextLayoutAlignTest,
                         ::testing::Values(AlignCase{"upper_left", H::Left, V::Top},
                                           AlignCase{"upper_center", H::Center, V::Top},
                                           AlignCase{"upper_right", H::Right, V::Top},
                                           AlignCase{"middle_left", H::Left, V::Middle},
                                           AlignCase{"middle_center", H::Center, V::Middle},
                                           AlignCase{"middle_right", H::Right, V::Middle},
                                           AlignCase{"lower_left", H::Left, V::Bottom},
                                           AlignCase{"lower_center", H::Center, V::Bottom},
                                           AlignCase{"lower_right", H::Right, V::Bottom}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(TextLayoutTest, TrailingSpacesDoNotShiftRightAlignedLines) {
    auto a = Lay({Plain("word   ")}, {300, 50}, H::Right);
    auto b = Lay({Plain("word")}, {300, 50}, H::Right);
    ASSERT_EQ(a.size(), 1u);
    // If the three spaces counted towards the width, the first word would start further left than
    // the second.
    EXPECT_EQ(a[0].position.x, b[0].position.x);
}

TEST_F(TextLayoutTest, LineSpacingScalesTheDistanceBetweenLines) {
    settings.lineSpacing = 2;
    auto pieces = Lay({Plain("a\nb")}, {100, 500});
    ASSERT_EQ(pieces.size(), 2u);
    EXPECT_NEAR(pieces[1].position.y - pieces[0].position.y, 2 * font->LineHeight(20), 1);
}

}  // namespace
