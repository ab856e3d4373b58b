/*
 * Paints playing-card faces and one shared back onto new canvases of a fixed size, in layers where
 * later paint covers earlier paint. A face starts from the bordered paper body, then gets its
 * middle, either a framed court design or one large pip, and last the corner index twice, upright
 * and turned by half a turn. The back uses the same body under a field, a lattice, a trim line and
 * an emblem. Only the font is kept between calls, so cards can be painted in any order.
 */
#include "CardPainter.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <stdexcept>
#include <utility>

#include "paint/Ink.h"
#include "paint/SuitPip.h"

namespace cardgen {

using paint::RoundedRect;

namespace {

using tessel::Color;

// These names go into FaceName and from there into the sheet's atlas, while kIndexTexts holds what
// is painted. ValueIndex indexes both, so their entries must stay in the same order.
constexpr std::array<const char*, 9> kCardNames = {"6", "7", "8", "9", "10", "j", "q", "k", "a"};
constexpr std::array<const char*, 9> kIndexTexts = {"6", "7", "8", "9", "10", "J", "Q", "K", "A"};

constexpr Color kRed = Color::FromBytes(200, 22, 44);
constexpr Color kBlack = Color::FromBytes(26, 26, 30);
constexpr Color kPaper = Color::FromBytes(252, 251, 246);
constexpr Color kEdge = Color::FromBytes(170, 170, 170);
constexpr Color kBackField = Color::FromBytes(28, 58, 118);
constexpr Color kBackLine = Color::FromBytes(74, 110, 180);
constexpr Color kBackTrim = Color::FromBytes(220, 228, 244);

constexpr float kCornerRadius = 20.0f;
constexpr float kEdgeWidth = 2.0f;
// The corner index: the centre line of its column, where its ink starts, its size.
constexpr float kIndexCentreX = 33.0f;
constexpr int kIndexTop = 18;
constexpr int kIndexSize = 60;
constexpr float kIndexPipWidth = 32.0f;
constexpr int kIndexGap = 8;
// The bar under a 6 and a 9, which turned round would read as each other: its gap under the digit and
// its thickness.
constexpr int kUnderlineGap = 4;
constexpr int kUnderlineThickness = 5;

Color WithAlpha(Color c, float a) {
    c.a = a;
    return c;
}

// Turns a card value into a table index: 1 gives 0, the six, and 9 gives 8, the ace. Other values
// throw before a table is read out of bounds.
int ValueIndex(int value) {
    if (value < 1 || value > 9) {
        throw std::invalid_argument("no card value " + std::to_string(value));
    }
    return value - 1;
}

}  // namespace

CardPainter::CardPainter(std::shared_ptr<tessel::Font> font) : font_(std::move(font)) {}

std::string CardPainter::FaceName(int suit, int value) {
    return std::to_string(suit) + "-" + kCardNames[ValueIndex(value)];
}

Color CardPainter::SuitColour(int suit) {
    return suit % 2 == 1 ? kRed : kBlack;
}

std::shared_ptr<tessel::Texture2D> CardPainter::Ink(const std::string& text, int pixelSize,
                                                    float widthFactor) const {
    return paint::Ink(*font_, text, tessel::Font::Style::Bold, pixelSize, widthFactor);
}

Shape CardPainter::Pip(int suit, float width, float x, float y, bool upsideDown) {
    return paint::SuitPipAt(suit, width, x, y, upsideDown);
}

void CardPainter::PaintBody(Canvas& canvas) const {
    const float w = static_cast<float>(canvas.width());
    const float h = static_cast<float>(canvas.height());
    // Taking kEdgeWidth off the radius as well, 20 down to 18, keeps both corner arcs on one
    // centre, so the border stays 2 pixels wide round the bends.
    canvas.Fill(RoundedRect(0.5f, 0.5f, w - 0.5f, h - 0.5f, kCornerRadius), kEdge);
    canvas.Fill(RoundedRect(0.5f + kEdgeWidth, 0.5f + kEdgeWidth, w - 0.5f - kEdgeWidth,
                            h - 0.5f - kEdgeWidth, kCornerRadius - kEdgeWidth),
                kPaper);
}

// The layout is worked out once, for the upright corner. The half turn maps x to width - x and y
// to height - y, so a change to the layout reaches both corners.
void CardPainter::PaintIndex(Canvas& canvas, int suit, int value, bool halfTurn) const {
    const std::string text = kIndexTexts[ValueIndex(value)];
    // The two digits of the ten stand narrower, as on printed cards.
    const auto ink = Ink(text, kIndexSize, text.size() > 1 ? 0.66f : 1.0f);
    const Color colour = SuitColour(suit);
    const bool underlined = text == "6" || text == "9";
    const int underlineTop = kIndexTop + ink->height + kUnderlineGap;
    // With ink 44 pixels high the bar runs from y 66 to 71 and takes 9 pixels of room, so the pip
    // starts at 79. Without a bar it starts at 70.
    const int underlineRoom = underlined ? kUnderlineGap + kUnderlineThickness : 0;
    const float pipTop = static_cast<float>(kIndexTop + ink->height + underlineRoom + kIndexGap);
    float pl = 0;
    float pt = 0;
    float pr = 0;
    float pb = 0;
    // The pip is measured for its height, half of which turns the wanted top edge into the centre
    // that Pip expects.
    Pip(suit, kIndexPipWidth, 0, 0).Bounds(pl, pt, pr, pb);
    const float pipMiddleY = pipTop + (pb - pt) / 2;
    // DrawMask takes whole pixels, so the left edge is rounded: ink 30 wide starts at 33 - 15 =
    // 18. The bar uses the same rounded edge and so lines up with the digit.
    const int inkLeft = static_cast<int>(std::lround(kIndexCentreX - static_cast<float>(ink->width) / 2));
    const float barLeft = static_cast<float>(inkLeft);
    const float barRight = static_cast<float>(inkLeft + ink->width);
    const float barTop = static_cast<float>(underlineTop);
    const float barBottom = static_cast<float>(underlineTop + kUnderlineThickness);
    const float barRadius = kUnderlineThickness / 2.0f;
    if (!halfTurn) {
        canvas.DrawMask(*ink, inkLeft, kIndexTop, colour, false);
        if (underlined) {
            canvas.Fill(RoundedRect(barLeft, barTop, barRight, barBottom, barRadius), colour);
        }
        canvas.Fill(Pip(suit, kIndexPipWidth, kIndexCentreX, pipMiddleY), colour);
        return;
    }
    const int w = canvas.width();
    const int h = canvas.height();
    // The mask is still placed by its top-left corner, so its width and height come off as well:
    // ink from x 18 to 48 moves to 208 to 238 on the 256-wide card.
    canvas.DrawMask(*ink, w - inkLeft - ink->width, h - kIndexTop - ink->height, colour, true);
    if (underlined) {
        const float fw = static_cast<float>(w);
        const float fh = static_cast<float>(h);
        canvas.Fill(RoundedRect(fw - barRight, fh - barBottom, fw - barLeft, fh - barTop, barRadius), colour);
    }
    canvas.Fill(Pip(suit, kIndexPipWidth, static_cast<float>(w) - kIndexCentreX,
                    static_cast<float>(h) - pipMiddleY, true),
                colour);
}

Canvas CardPainter::Face(int suit, int value) const {
    Canvas canvas(kWidth, kHeight, kEdge);
    PaintBody(canvas);
    const Color colour = SuitColour(suit);
    const float cx = kWidth / 2.0f;
    const float cy = kHeight / 2.0f;
    if (value >= 6 && value <= 8) {
        // Court cards: a frame in the suit's colour, the letter at both ends, the pip between.
        constexpr float left = 66;
        constexpr float top = 40;
        constexpr float right = kWidth - 66;
        constexpr float bottom = kHeight - 40;
        canvas.Fill(RoundedRect(left, top, right, bottom, 10), colour);
        // Paper over the coloured rectangle leaves a frame 3 pixels wide. The tint needs this
        // paper beneath it, because it is translucent and would otherwise let the full suit colour
        // show.
        canvas.Fill(RoundedRect(left + 3, top + 3, right - 3, bottom - 3, 7), kPaper);
        canvas.Fill(RoundedRect(left + 3, top + 3, right - 3, bottom - 3, 7),
                    WithAlpha(colour, suit % 2 == 1 ? 0.08f : 0.05f));
        const auto letter = Ink(kIndexTexts[ValueIndex(value)], 84, 1.0f);
        const int letterLeft = static_cast<int>(std::lround(cx - static_cast<float>(letter->width) / 2));
        canvas.DrawMask(*letter, letterLeft, static_cast<int>(top) + 18, colour, false);
        canvas.DrawMask(*letter, kWidth - letterLeft - letter->width,
                        kHeight - static_cast<int>(top) - 18 - letter->height, colour, true);
        canvas.Fill(Pip(suit, 92, cx, cy), colour);
    } else {
        canvas.Fill(Pip(suit, value == 9 ? 150.0f : 118.0f, cx, cy), colour);
    }
    PaintIndex(canvas, suit, value, false);
    PaintIndex(canvas, suit, value, true);
    return canvas;
}

Canvas CardPainter::Back() const {
    Canvas canvas(kWidth, kHeight, kEdge);
    PaintBody(canvas);
    constexpr float margin = 12;
    constexpr float spacing = 18;
    constexpr float lineWidth = 2.4f;
    const Shape field = RoundedRect(margin, margin, kWidth - margin, kHeight - margin, 10);
    canvas.Fill(field, kBackField);

    const float cx = kWidth / 2.0f;
    const float cy = kHeight / 2.0f;
    // A lattice of diagonal lines, centred on the card so that both halves mirror each other.
    const auto lattice = [&](float x, float y) {
        // Paint visits the whole canvas, so this test keeps the lines at least 1 pixel inside the
        // field and off the paper margin.
        if (field.SignedDistance({x, y}) > -1.0f) {
            return Color::clear();
        }
        // u and v are whole numbers on a lattice line, one for each diagonal direction. The
        // distance to the nearest whole number, times the spacing and divided by the square root
        // of 2, is the distance in pixels square to that line. One pixel right of the centre gives
        // 0.71, under the half width of 1.2, and is painted; two pixels right gives 1.41 and stays
        // clear.
        const float u = (x - cx + y - cy) / spacing;
        const float v = (x - cx - y + cy) / spacing;
        const float du = std::abs(u - std::round(u)) * spacing / 1.41421356f;
        const float dv = std::abs(v - std::round(v)) * spacing / 1.41421356f;
        return std::min(du, dv) < lineWidth / 2 ? kBackLine : Color::clear();
    };
    canvas.Paint(0, 0, kWidth - 1, kHeight - 1, 4, lattice);

    // A trim line inside the field's edge.
    const Shape trimOuter = RoundedRect(margin + 7, margin + 7, kWidth - margin - 7, kHeight - margin - 7, 6);
    const Shape trimInner =
        RoundedRect(margin + 9.5f, margin + 9.5f, kWidth - margin - 9.5f, kHeight - margin - 9.5f, 4);
    canvas.Paint(0, 0, kWidth - 1, kHeight - 1, 3, [&](float x, float y) {
        const bool on = trimOuter.SignedDistance({x, y}) < 0 && trimInner.SignedDistance({x, y}) > 0;
        return on ? kBackTrim : Color::clear();
    });

    // The emblem: a diamond in a diamond, with a pip of each suit around the centre.
    const auto diamond = [&](float halfWidth, float halfHeight) {
        Shape s;
        s.AddPolygon(
            {{cx, cy - halfHeight}, {cx + halfWidth, cy}, {cx, cy + halfHeight}, {cx - halfWidth, cy}});
        return s;
    };
    // Largest first, since each diamond covers the middle of the one before. What stays visible is
    // two light rings around a dark centre.
    canvas.Fill(diamond(62, 96), kBackTrim);
    canvas.Fill(diamond(57, 89), kBackField);
    canvas.Fill(diamond(50, 78), kBackTrim);
    canvas.Fill(diamond(47, 73), kBackField);
    // The offsets run top, right, bottom, left, as y grows down. Suit 1 takes the first and sits
    // 34 pixels above the centre.
    const std::array<std::pair<float, float>, 4> places = {{{0, -34}, {26, 0}, {0, 34}, {-26, 0}}};
    for (int suit = 1; suit <= 4; ++suit) {
        canvas.Fill(Pip(suit, 22, cx + places[suit - 1].first, cy + places[suit - 1].second), kBackTrim);
    }
    return canvas;
}

}  // namespace cardgen
