/*
 * Paints shapes, sampled functions and masks into a row-by-row array of float pixels and turns the
 * result into a byte texture. Fill, Paint and DrawMask each work out a coverage per pixel and hand
 * it to Over, the one place where colours are blended; Blit bypasses it and overwrites. Shrunk is
 * built on Paint, with a function that reads the source texture. Later calls cover earlier ones,
 * so the order of painting matters.
 */
#include "Canvas.h"

#include <algorithm>
#include <cmath>

#include "engine/render/ColorBytes.h"

namespace paint {

Canvas::Canvas(int width, int height, tessel::Color background)
    : width_(width), height_(height), pixels_(static_cast<std::size_t>(width) * height, background) {
    // The alpha passed in with background is dropped, so even an opaque background starts out
    // transparent.
    for (auto& p : pixels_) {
        p.a = 0;
    }
}

// Callers may pass positions off the canvas, which are ignored here. DrawMask relies on this for
// masks that hang over an edge.
void Canvas::Over(int x, int y, tessel::Color colour, float coverage) {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) {
        return;
    }
    const float a = std::clamp(colour.a * coverage, 0.0f, 1.0f);
    // Leaving early also keeps out above zero, so the divisions below are defined.
    if (a <= 0) {
        return;
    }
    tessel::Color& d = pixels_[static_cast<std::size_t>(y) * width_ + x];
    // What is already there shows through the rest of the new paint. With d.a = 0.5 and a = 0.5,
    // kept is 0.25 and out 0.75, so the new colour weighs two thirds and the old one third. On a
    // transparent pixel kept is 0 and the background colour vanishes entirely.
    const float kept = d.a * (1 - a);
    const float out = a + kept;
    d.r = (colour.r * a + d.r * kept) / out;
    d.g = (colour.g * a + d.g * kept) / out;
    d.b = (colour.b * a + d.b * kept) / out;
    d.a = out;
}

void Canvas::Fill(const Shape& shape, tessel::Color colour) {
    float left = 0;
    float top = 0;
    float right = 0;
    float bottom = 0;
    shape.Bounds(left, top, right, bottom);
    // The box is widened by a pixel on each side because the smoothed edge reaches half a pixel
    // beyond the outline, then cut to the canvas.
    const int x0 = std::max(0, static_cast<int>(std::floor(left)) - 1);
    const int y0 = std::max(0, static_cast<int>(std::floor(top)) - 1);
    const int x1 = std::min(width_ - 1, static_cast<int>(std::ceil(right)) + 1);
    const int y1 = std::min(height_ - 1, static_cast<int>(std::ceil(bottom)) + 1);
    for (int y = y0; y <= y1; ++y) {
        for (int x = x0; x <= x1; ++x) {
            const float d =
                shape.SignedDistance({static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f});
            // Measured from the pixel's centre: half a pixel or more inside gives full coverage,
            // on the outline 0.5, half a pixel or more outside none.
            Over(x, y, colour, std::clamp(0.5f - d, 0.0f, 1.0f));
        }
    }
}

void Canvas::Paint(int left, int top, int right, int bottom, int samples,
                   const std::function<tessel::Color(float x, float y)>& paint) {
    // Samples sit at the centres of a regular grid: with samples = 4 their offsets are 0.125,
    // 0.375, 0.625 and 0.875.
    const float step = 1.0f / static_cast<float>(samples);
    const float weight = 1.0f / static_cast<float>(samples * samples);
    for (int y = std::max(0, top); y <= std::min(height_ - 1, bottom); ++y) {
        for (int x = std::max(0, left); x <= std::min(width_ - 1, right); ++x) {
            // Averaged in premultiplied form, so transparent samples do not darken the colour.
            float r = 0;
            float g = 0;
            float b = 0;
            float a = 0;
            for (int sy = 0; sy < samples; ++sy) {
                for (int sx = 0; sx < samples; ++sx) {
                    const tessel::Color c =
                        paint(static_cast<float>(x) + (static_cast<float>(sx) + 0.5f) * step,
                              static_cast<float>(y) + (static_cast<float>(sy) + 0.5f) * step);
                    r += c.r * c.a;
                    g += c.g * c.a;
                    b += c.b * c.a;
                    a += c.a;
                }
            }
            // Dividing by a undoes the premultiplying. If 4 of 16 samples are opaque red and the
            // rest transparent, a is 4 and the pixel gets pure red at coverage 0.25.
            if (a > 0) {
                Over(x, y, {r / a, g / a, b / a, 1.0f}, a * weight);
            }
        }
    }
}

void Canvas::DrawMask(const tessel::Texture2D& mask, int left, int top, tessel::Color colour, bool halfTurn) {
    for (int y = 0; y < mask.height; ++y) {
        for (int x = 0; x < mask.width; ++x) {
            // Mirroring both axes makes the half turn: in a mask 3 wide, x = 0 reads column 2.
            const int sx = halfTurn ? mask.width - 1 - x : x;
            const int sy = halfTurn ? mask.height - 1 - y : y;
            const float coverage =
                mask.pixels[(static_cast<std::size_t>(sy) * mask.width + sx) * 4 + 3] / 255.0f;
            Over(left + x, top + y, colour, coverage);
        }
    }
}

// Alpha is copied too, so transparent source pixels erase what they land on.
void Canvas::Blit(const Canvas& source, int left, int top) {
    for (int y = 0; y < source.height_; ++y) {
        for (int x = 0; x < source.width_; ++x) {
            const int tx = left + x;
            const int ty = top + y;
            if (tx >= 0 && ty >= 0 && tx < width_ && ty < height_) {
                pixels_[static_cast<std::size_t>(ty) * width_ + tx] =
                    source.pixels_[static_cast<std::size_t>(y) * source.width_ + x];
            }
        }
    }
}

Canvas Canvas::Shrunk(const tessel::Texture2D& source, float scale) {
    // Fractions are cut off: 101 pixels at scale 0.5 become 50.
    const int width = static_cast<int>(source.width * scale);
    const int height = static_cast<int>(source.height * scale);
    Canvas out(width, height, tessel::Color::white());
    out.Paint(0, 0, width - 1, height - 1, 4, [&](float x, float y) {
        // Maps a sample back to the source pixel under it; the limit guards against rounding past
        // the last column. At scale 0.25 the 4 × 4 samples hit 16 different source pixels, one
        // each.
        const int sx = std::min(source.width - 1, static_cast<int>(x / scale));
        const int sy = std::min(source.height - 1, static_cast<int>(y / scale));
        const uint8_t* p = &source.pixels[(static_cast<std::size_t>(sy) * source.width + sx) * 4];
        return tessel::Color::FromBytes(p[0], p[1], p[2], p[3]);
    });
    return out;
}

std::shared_ptr<tessel::Texture2D> Canvas::ToTexture() const {
    auto texture = std::make_shared<tessel::Texture2D>();
    texture->width = width_;
    texture->height = height_;
    texture->pixels.reserve(pixels_.size() * 4);
    for (const tessel::Color& p : pixels_) {
        texture->pixels.push_back(tessel::ColorBytes::Channel(p.r));
        texture->pixels.push_back(tessel::ColorBytes::Channel(p.g));
        texture->pixels.push_back(tessel::ColorBytes::Channel(p.b));
        texture->pixels.push_back(tessel::ColorBytes::Channel(p.a));
    }
    return texture;
}

}  // namespace paint
