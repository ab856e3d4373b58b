/*
 * Turns rasterized text into a tight coverage mask, of the kind Canvas::DrawMask reads. It finds
 * the box around all pixels with any alpha, then resamples that box sideways to the wanted width
 * while keeping its rows as they are.
 */
#include "Ink.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace paint {

std::shared_ptr<tessel::Texture2D> Ink(const tessel::Font& font, const std::string& text,
                                       tessel::Font::Style style, int pixelSize, float widthFactor) {
    auto glyphs = font.Rasterize(text, style, pixelSize);
    if (!glyphs) {
        throw std::runtime_error("the font draws nothing for " + text);
    }
    const auto alpha = [&](int x, int y) {
        return glyphs->pixels[(static_cast<std::size_t>(y) * glyphs->width + x) * 4 + 3];
    };
    // The box starts inside out, so the first inked pixel sets all four sides, and right stays
    // below left if there is none.
    int left = glyphs->width;
    int right = -1;
    int top = glyphs->height;
    int bottom = -1;
    for (int y = 0; y < glyphs->height; ++y) {
        for (int x = 0; x < glyphs->width; ++x) {
            if (alpha(x, y) > 0) {
                left = std::min(left, x);
                right = std::max(right, x);
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
        }
    }
    // Catches a bitmap that exists but is blank, with the same error as no bitmap.
    if (right < left) {
        throw std::runtime_error("the font draws nothing for " + text);
    }
    const int inkWidth = right - left + 1;
    // At least one column is kept, however small the factor.
    const int width = std::max(1, static_cast<int>(std::lround(inkWidth * widthFactor)));
    auto ink = std::make_shared<tessel::Texture2D>();
    ink->width = width;
    ink->height = bottom - top + 1;
    // Sets everything to opaque white; the loop below then replaces each alpha.
    ink->pixels.assign(static_cast<std::size_t>(ink->width) * ink->height * 4, 255);
    // Each output column averages the source columns it spans (a box filter), so squeezing keeps
    // the strokes smooth.
    const float span = static_cast<float>(inkWidth) / static_cast<float>(width);
    for (int y = 0; y < ink->height; ++y) {
        for (int x = 0; x < width; ++x) {
            const float from = static_cast<float>(x) * span;
            const float to = from + span;
            float sum = 0;
            // With 5 ink columns and a factor of 0.4, width is 2 and span 2.5: output column 0
            // takes source columns 0 and 1 whole and half of column 2. The test against inkWidth
            // stops rounding in to from reading past the ink.
            for (int sx = static_cast<int>(from); sx < inkWidth && static_cast<float>(sx) < to; ++sx) {
                const float overlap =
                    std::min(to, static_cast<float>(sx + 1)) - std::max(from, static_cast<float>(sx));
                sum += overlap * static_cast<float>(alpha(left + sx, top + y));
            }
            ink->pixels[(static_cast<std::size_t>(y) * width + x) * 4 + 3] =
                static_cast<uint8_t>(std::clamp(std::lround(sum / span), 0L, 255L));
        }
    }
    return ink;
}

}  // namespace paint
