#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "engine/core/Color.h"

namespace tessel {

// How SoftwareRenderer colours the pixels of one triangle, a row's span at a time: a colour alone
// or a texture filtered bilinearly inside a region (premultiplied, so transparent texels do not
// darken the edges they border) times a colour, blended source-over into RGBA bytes. With fast on,
// plain fills, texel-for-texel copies, shadows' black and fully opaque or transparent texels take
// shortcuts in integers; off, every pixel is filtered and blended in floating point. Both agree to
// rounding.
class SpanShading {
public:
    // The texels sampling may read, inclusive.
    struct Texels {
        const uint8_t* pixels = nullptr;
        std::size_t stride = 0;  // bytes a row
        int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    };
    // A value linear over the triangle: at + dx * i + dy * j at the centre of the pixel i right of
    // and j below the first pixel of the triangle's box.
    struct Plane {
        double at = 0, dx = 0, dy = 0;
        double At(int i, int j) const { return at + dx * i + dy * j; }
    };
    struct Source {
        const Texels* texels = nullptr;  // null: the colour alone
        bool flat = true;                // one colour for the whole triangle: color
        Color color;
        std::array<Plane, 4> rgba;  // a varying colour
        Plane tx, ty;               // texel positions, texel centres at whole numbers
    };

    // box: the size of the triangle's box in pixels, over which whole-texel steps must hold.
    SpanShading(const Source& source, bool fast, int boxWidth, int boxHeight);

    // Shades pixels [from, to] of a row of RGBA bytes; the first is i pixels right of and j rows
    // below the box's first pixel.
    void Shade(uint8_t* row, int from, int to, int i, int j) const;

private:
    enum class Kind {
        General,  // floating point, any colour
        Plain,    // a flat colour of channels in 0..1, no texture
        White,    // a texture under opaque white
        Black,    // a texture's alpha alone, under black (shadows)
        Tinted,   // a texture under a flat colour of channels in 0..1
    };

    void ShadeGeneral(uint8_t* d, int n, int i, int j) const;
    void ShadePlain(uint8_t* d, int n) const;
    // Texel for texel from texel (x, y) on; false when the span is not on whole texels.
    bool ShadeCopy(uint8_t* d, int n, double x, double y) const;

    Source source_;
    Kind kind_ = Kind::General;
    bool oneToOne_ = false;
    // Integer forms of the flat colour c with alpha a, all with 16 fractional bits unless said.
    std::array<uint32_t, 4> plain_{};   // c * a * 255, alpha 255 * a: the source of a plain fill
    uint32_t alpha_ = 0;                // a
    std::array<uint64_t, 3> tint_{};    // c * a, for opaque texels
    std::array<uint64_t, 3> tintPm_{};  // c * a / 255, 24 fractional bits, for premultiplied sums
    uint64_t alphaPm_ = 0;              // a / 255 / 255, 32 fractional bits, for premultiplied sums
    uint64_t alphaOnly_ = 0;            // a / 255, 24 fractional bits, for sums of alpha alone
    // Floating point, for a straight mean of texels of alpha t with 15 fractional bits: each channel
    // times perAlpha * t + fixed gives the premultiplied source; the target keeps 1 - t * alphaShare.
    std::array<float, 4> perAlpha_{};  // c * a / 255, alpha 0
    std::array<float, 4> fixed_{};     // 0, alpha a
    float alphaShare_ = 0;             // a / 255
};

}  // namespace tessel
