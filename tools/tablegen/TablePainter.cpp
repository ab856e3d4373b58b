/*
 * Paints the table's pictures pixel by pixel: the cloth, the board, the card slots, the seats, the
 * bank and the coin. Most shapes start from a signed distance to a round-cornered box or circle,
 * negative inside, which is turned into opacity for fills, rims, shadows and glows. Each picture
 * is a stack of such layers on a fresh canvas, so the order of the calls decides what lies on top.
 * Nothing is random: the cloth's noise is computed from pixel positions and fixed seeds, so the
 * same size gives the same picture.
 */
#include "TablePainter.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <utility>

#include "paint/Ink.h"
#include "paint/Shape.h"
#include "paint/SuitPip.h"
#include "scenes/Palette.h"

namespace tablegen {

using paint::Canvas;
using tessel::Color;

namespace {

// Flat at both ends, so blends start and stop without a visible crease. The edges must differ, as
// their difference is the divisor. From 0 to 26, x = 6.5 gives t = 0.25 and a result of about
// 0.16.
float SmoothStep(float edge0, float edge1, float x) {
    const float t = std::clamp((x - edge0) / (edge1 - edge0), 0.0f, 1.0f);
    return t * t * (3 - 2 * t);
}

// Coverage of a pixel whose centre lies d pixels outside an outline (negative inside).
float Coverage(float d) {
    // A ramp one pixel wide smooths the outline: d = -0.5 gives 1, d = 0 gives 0.5 and d = 0.5
    // gives 0.
    return std::clamp(0.5f - d, 0.0f, 1.0f);
}

// Replaces the alpha rather than multiplying it; callers that want to keep a colour's own alpha
// multiply it in themselves, as Rim does.
Color WithAlpha(Color c, float alpha) {
    c.a = alpha;
    return c;
}

// Leaves alpha alone. The clamp matters for factors above 1, such as the active seat's 1.25.
Color Scaled(Color c, float factor) {
    return {std::clamp(c.r * factor, 0.0f, 1.0f), std::clamp(c.g * factor, 0.0f, 1.0f),
            std::clamp(c.b * factor, 0.0f, 1.0f), c.a};
}

// A rectangle with round corners, measured exactly.
struct RoundBox {
    float left, top, right, bottom, radius;

    // Works from the centres of the corner arcs: the hypot term counts outside them, the min term
    // inside. For a box of 100 by 60 at the origin with radius 10, the point (103, 30) gives qx =
    // 13, qy = -20 and so 13 + 0 - 10 = 3. The radius must not exceed half the shorter side.
    float Distance(float x, float y) const {
        const float cx = (left + right) / 2;
        const float cy = (top + bottom) / 2;
        const float qx = std::abs(x - cx) - ((right - left) / 2 - radius);
        const float qy = std::abs(y - cy) - ((bottom - top) / 2 - radius);
        return std::hypot(std::max(qx, 0.0f), std::max(qy, 0.0f)) + std::min(std::max(qx, qy), 0.0f) - radius;
    }
    // The radius shrinks by the same amount, which keeps the corners concentric and the gap even;
    // it stops at 0 for square corners.
    RoundBox Inset(float by) const {
        return {left + by, top + by, right - by, bottom - by, std::max(0.0f, radius - by)};
    }
};

// The same number for the same lattice point, spread over 0 to 1.
float Hash(int x, int y, uint32_t seed) {
    // Unsigned arithmetic wraps by definition, so negative lattice points are fine too.
    uint32_t h =
        static_cast<uint32_t>(x) * 374761393u + static_cast<uint32_t>(y) * 668265263u + seed * 2246822519u;
    h = (h ^ (h >> 13)) * 1274126177u;
    h ^= h >> 16;
    // 24 bits fit a float exactly, so the result reaches both 0 and 1 and never passes them.
    return static_cast<float>(h & 0xFFFFFFu) / static_cast<float>(0xFFFFFF);
}

// Smooth noise over 0 to 1 with features about `scale` pixels apart.
float ValueNoise(float x, float y, float scale, uint32_t seed) {
    const float fx = x / scale;
    const float fy = y / scale;
    // Floor rather than a plain cast, which would round negative positions towards zero and fold
    // the pattern there.
    const int ix = static_cast<int>(std::floor(fx));
    const int iy = static_cast<int>(std::floor(fy));
    const float tx = SmoothStep(0, 1, fx - static_cast<float>(ix));
    const float ty = SmoothStep(0, 1, fy - static_cast<float>(iy));
    // Blends the four lattice values around the point, first along x, then along y. With scale 26,
    // x = 39 lies halfway between columns 1 and 2.
    const float top = Hash(ix, iy, seed) + (Hash(ix + 1, iy, seed) - Hash(ix, iy, seed)) * tx;
    const float bottom = Hash(ix, iy + 1, seed) + (Hash(ix + 1, iy + 1, seed) - Hash(ix, iy + 1, seed)) * tx;
    return top + (bottom - top) * ty;
}

// The callback is asked about the whole canvas, so a layer meant to stay within a shape must
// return alpha 0 elsewhere.
void PaintAll(Canvas& canvas, const std::function<Color(float x, float y)>& paint) {
    canvas.Paint(0, 0, canvas.width() - 1, canvas.height() - 1, 1, paint);
}

// A soft shadow of the box, moved down by `drop` and blurred over `blur` pixels.
void Shadow(Canvas& canvas, const RoundBox& box, float drop, float blur, float strength) {
    PaintAll(canvas, [&](float x, float y) {
        // Measuring from y - drop moves the shadow down. It is at full strength `blur` pixels
        // inside the moved outline, half on it, and gone `blur` pixels outside.
        const float d = box.Distance(x, y - drop);
        return WithAlpha(Palette::kShadow, Palette::kShadow.a * strength * (1 - SmoothStep(-blur, blur, d)));
    });
}

// The box filled top to bottom from one colour to another.
void Body(Canvas& canvas, const RoundBox& box, Color top, Color bottom) {
    PaintAll(canvas, [&](float x, float y) {
        const float t = std::clamp((y - box.top) / (box.bottom - box.top), 0.0f, 1.0f);
        // The colours' own alpha is dropped: the body is opaque inside and fades only at its
        // outline.
        return WithAlpha(Color::Lerp(top, bottom, t), Coverage(box.Distance(x, y)));
    });
}

// A line `width` wide just inside the box's outline.
void Rim(Canvas& canvas, const RoundBox& box, float width, Color colour) {
    const RoundBox inner = box.Inset(width);
    PaintAll(canvas, [&](float x, float y) {
        // Inside the outer outline but outside the inner one. For a width of 3, a point 1.5 pixels
        // in gets 1 * (1 - 0) = 1, and one 4 pixels in gets 1 * (1 - 1) = 0.
        const float cover = Coverage(box.Distance(x, y)) * (1 - Coverage(inner.Distance(x, y)));
        return WithAlpha(colour, colour.a * cover);
    });
}

}  // namespace

// The font may be null; Slot then leaves out the 9.
TablePainter::TablePainter(std::shared_ptr<tessel::Font> font) : font_(std::move(font)) {}

Canvas TablePainter::Felt(int width, int height) {
    Canvas canvas(width, height, Palette::kFelt);
    const float w = static_cast<float>(width);
    const float h = static_cast<float>(height);
    PaintAll(canvas, [&](float x, float y) {
        // Elliptical distance from the middle, 1 at the middle of each edge.
        const float dx = (x / w - 0.5f) * 2;
        // The light's centre sits at 46% of the height, a little above the middle.
        const float dy = (y / h - 0.46f) * 2;
        const float r = std::sqrt(dx * dx + dy * dy * 1.1f);
        Color c = Color::Lerp(Palette::kFeltLight, Palette::kFelt, SmoothStep(0.0f, 0.95f, r));
        // Overlaps the first blend between 0.7 and 0.95, so no ring shows where one ends, and
        // stops at 85% dark.
        c = Color::Lerp(c, Palette::kFeltDark, 0.85f * SmoothStep(0.7f, 1.45f, r));
        // The weave: threads two pixels apart, crossing; then cloudy patches and grain.
        const float weave =
            0.025f * std::sin(x * 3.14159f) * std::sin(y * 3.14159f) + 0.018f * std::sin((x + y) * 1.5708f);
        // Subtracting 0.5 centres the noise on zero, so it does not shift the overall brightness.
        // Separate seeds keep the layers from lining up.
        const float patches =
            0.07f * (ValueNoise(x, y, 140, 1) - 0.5f) + 0.04f * (ValueNoise(x, y, 26, 2) - 0.5f);
        const float grain = 0.05f * (Hash(static_cast<int>(x), static_cast<int>(y), 3) - 0.5f);
        // The three together stay within about 0.123 of zero, so the factor runs from about 0.88
        // to 1.12.
        return Scaled(c, 1 + weave + patches + grain);
    });
    return canvas;
}

Canvas TablePainter::Board() {
    Canvas canvas(kBoardWidth, kBoardHeight, Palette::kFeltDark);
    const RoundBox box{4, 4, kBoardWidth - 4.0f, kBoardHeight - 4.0f, 40};
    // Sunken: darkest along the edge, the felt showing through in the middle.
    PaintAll(canvas, [&](float x, float y) {
        const float d = box.Distance(x, y);
        const float edge = 1 - SmoothStep(-60, 0, d);
        // Opacity rises from 0.42 at 60 pixels or more inside to 0.80 near the outline; 30 pixels
        // in, it is 0.61.
        return WithAlpha(Palette::kFeltDark, Coverage(d) * (0.42f + 0.38f * (1 - edge)));
    });
    Rim(canvas, box, 2, WithAlpha(Palette::kFeltLight, 0.7f));
    Rim(canvas, box.Inset(16), 3, WithAlpha(Palette::kGoldDark, 0.75f));
    return canvas;
}

Canvas TablePainter::Slot(int suit, bool nine) const {
    Canvas canvas(kSlotWidth, kSlotHeight, Palette::kFeltDark);
    const RoundBox box{3, 3, kSlotWidth - 3.0f, kSlotHeight - 3.0f, 16};
    const Color fill = nine ? WithAlpha(Palette::kFeltLight, 0.55f) : WithAlpha(Palette::kFeltDark, 0.6f);
    PaintAll(canvas, [&](float x, float y) {
        // A little shade under the upper rim, as if pressed into the cloth.
        const float shade = 1 - 0.35f * (1 - SmoothStep(0, 26, y - box.top));
        // The shade is 0.65 at the top edge, 0.825 at 13 pixels down and 1 from 26 on. Scaled
        // keeps fill's alpha, but WithAlpha replaces it, so it is multiplied in again here.
        return WithAlpha(Scaled(fill, shade), fill.a * Coverage(box.Distance(x, y)));
    });
    Rim(canvas, box, nine ? 4.0f : 2.5f,
        nine ? WithAlpha(Palette::kGold, 0.8f) : WithAlpha(Palette::kFeltLight, 0.9f));
    // On a nine's slot the pip moves down 14 pixels to make room for the figure above it.
    const paint::Shape pip =
        paint::SuitPipAt(suit, 70, kSlotWidth / 2.0f, kSlotHeight / 2.0f + (nine ? 14.0f : 0.0f));
    canvas.Fill(pip, nine ? WithAlpha(Palette::kGold, 0.4f) : WithAlpha(Palette::kQuietLight, 0.35f));
    if (nine && font_) {
        const auto mark = paint::Ink(*font_, "9", tessel::Font::Style::Bold, 64);
        // Centred by the inked width, which is known only once the mark is drawn.
        canvas.DrawMask(*mark, (kSlotWidth - mark->width) / 2, 26, WithAlpha(Palette::kGold, 0.65f), false);
    }
    return canvas;
}

Canvas TablePainter::Seat(SeatState state) {
    Canvas canvas(kSeatWidth + 2 * kMargin, kSeatHeight + 2 * kMargin, Palette::kPanel);
    // The box sits kMargin inside the canvas to leave room for shadow and glow, so whoever places
    // the picture must allow for that border.
    const RoundBox box{kMargin, kMargin, kMargin + static_cast<float>(kSeatWidth),
                       kMargin + static_cast<float>(kSeatHeight), 26};
    Shadow(canvas, box, 7, 12, 1.0f);
    // The glow lies only outside the box and fades out 2 pixels before the margin ends, so the
    // canvas edge does not cut it off.
    if (state == SeatState::active) {
        PaintAll(canvas, [&](float x, float y) {
            const float d = box.Distance(x, y);
            return WithAlpha(Palette::kGold, d > 0 ? 0.6f * (1 - SmoothStep(0, kMargin - 2.0f, d)) : 0.0f);
        });
    }
    switch (state) {
        case SeatState::normal:
            Body(canvas, box, Palette::kPanelLight, Palette::kPanel);
            Rim(canvas, box, 3, Palette::kGoldDark);
            break;
        case SeatState::active:
            Body(canvas, box, Scaled(Palette::kPanelLight, 1.25f), Palette::kPanelLight);
            Rim(canvas, box, 5, Palette::kGold);
            break;
        case SeatState::dimmed:
            Body(canvas, box, Palette::kPanel, Palette::kPanelDark);
            Rim(canvas, box, 3, Palette::kQuiet);
            break;
    }
    // A faint light along the top inside the rim.
    const RoundBox sheen = box.Inset(7);
    PaintAll(canvas, [&](float x, float y) {
        const float t = 1 - SmoothStep(0, 40, y - sheen.top);
        return WithAlpha(Color::white(), 0.07f * t * Coverage(sheen.Distance(x, y)));
    });
    return canvas;
}

Canvas TablePainter::Bank() {
    Canvas canvas(kBankWidth + 2 * kMargin, kBankHeight + 2 * kMargin, Palette::kPanel);
    const RoundBox box{kMargin, kMargin, kMargin + static_cast<float>(kBankWidth),
                       kMargin + static_cast<float>(kBankHeight), 22};
    Shadow(canvas, box, 7, 12, 1.0f);
    Body(canvas, box, Palette::kPanel, Palette::kPanelDark);
    Rim(canvas, box, 4, Palette::kGold);
    // The outer rim takes the first 4 pixels and this line those from 11 to 13, leaving 7 of panel
    // between them.
    Rim(canvas, box.Inset(11), 2, WithAlpha(Palette::kGoldDark, 0.8f));
    return canvas;
}

Canvas TablePainter::Coin() {
    Canvas canvas(kCoinSide, kCoinSide, Palette::kGold);
    const float c = kCoinSide / 2.0f;
    // Two pixels stay free so that the softened edge is not cut off by the canvas.
    const float radius = c - 2;
    PaintAll(canvas, [&](float x, float y) {
        const float dx = x - c;
        const float dy = y - c;
        const float d = std::hypot(dx, dy);
        // Lit from the top left: the face light there, the rim dark below.
        const float light = std::clamp(0.5f - (dx + dy) / (4 * radius), 0.0f, 1.0f);
        // Light is 0.5 at the centre, about 0.85 at the top left of the rim and 0.15 at the bottom
        // right.
        Color colour = Color::Lerp(Palette::kGoldDark, Palette::kGoldLight, light);
        // Tested from the outside in: the rim beyond 82% of the radius, then a ring 4 pixels wide
        // at 62%, then the face with its diamond.
        if (d > radius * 0.82f) {
            colour = Color::Lerp(Palette::kGoldDeep, Palette::kGold, light);
        } else if (std::abs(d - radius * 0.62f) < 2.0f) {
            colour = Color::Lerp(Palette::kGoldDeep, Palette::kGoldDark, light);
        } else {
            // The diamond in the middle, raised.
            const float diamond = std::abs(dx) / 0.7f + std::abs(dy);
            // Dividing by 0.7 makes the diamond narrower than it is high: it reaches 0.36 of the
            // radius up and down but only about 0.25 to the sides, well clear of the ring.
            if (diamond < radius * 0.36f) {
                // Shaded in the opposite direction to the face, which sets the diamond off
                // although both use the same two colours.
                colour = Color::Lerp(Palette::kGoldDark, Palette::kGoldLight, 1 - light);
            }
        }
        return WithAlpha(colour, Coverage(d - radius));
    });
    return canvas;
}

}  // namespace tablegen
