#include "engine/render/SpanShading.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace tessel {

namespace {

static_assert(std::endian::native == std::endian::little, "pixels are read as little-endian words");

using Texels = SpanShading::Texels;

// Texel positions step along a row with 32 fractional bits and are filtered with 8 (rounded).
constexpr int kStepBits = 32;
constexpr int kFilterBits = 8;
constexpr int64_t kFilterOne = 1 << kFilterBits;
constexpr int kDrop = kStepBits - kFilterBits;
constexpr int64_t kDropHalf = int64_t{1} << (kDrop - 1);
// A texel position and its step per pixel stay inside these, so stepping cannot overflow.
constexpr double kPositionLimit = 1 << 24;
constexpr double kStepLimit = 1 << 12;
// Premultiplied sums of four weighted texels: 1.0 of a channel is 255 * 255 * 65536.
constexpr float kLaneOne = 255.0f * 255.0f * 65536.0f;

[[gnu::always_inline]] inline uint32_t Load(const uint8_t* p) {
    uint32_t v;
    std::memcpy(&v, p, 4);
    return v;
}

[[gnu::always_inline]] inline void Store(uint8_t* p, uint32_t v) {
    std::memcpy(p, &v, 4);
}

[[gnu::always_inline]] inline uint32_t Pack(uint32_t r, uint32_t g, uint32_t b, uint32_t a) {
    return r | g << 8 | b << 16 | a << 24;
}

// 0..255 rounded to a byte; anything else (NaN included) clamped. A value a float's rounding put
// just under a half (127.5 from a tint of 0.5) still rounds up.
[[gnu::always_inline]] inline uint8_t ToByte(float v) {
    v = v > 0.0f ? (v < 255.0f ? v : 255.0f) : 0.0f;
    return static_cast<uint8_t>(v + (0.5f + 1.0f / 4096));
}

double Bounded(double v, double limit) {
    return v > -limit ? (v < limit ? v : limit) : -limit;  // NaN goes to -limit
}

int64_t Fixed(double v) {
    return static_cast<int64_t>(std::llround(v * 4294967296.0));
}

uint64_t Scaled(double v) {
    return static_cast<uint64_t>(std::llround(std::max(v, 0.0)));
}

// A texel's red and blue spread to a word, 32 bits apart.
[[gnu::always_inline]] inline uint64_t SpreadRB(uint32_t p) {
    return (p & 0xFFu) | (static_cast<uint64_t>(p & 0xFF0000u) << 16);
}

// The two texel rows a filtered row position reads, and its fraction.
struct Rows {
    const uint8_t* top;
    const uint8_t* bottom;
    uint32_t fy;
};

[[gnu::always_inline]] inline Rows RowsAt(const Texels& t, int64_t py) {
    py = std::clamp<int64_t>(py, int64_t{t.y0} << kFilterBits, int64_t{t.y1} << kFilterBits);
    const int iy = static_cast<int>(py >> kFilterBits);
    const uint8_t* top = t.pixels + static_cast<std::size_t>(iy) * t.stride;
    return {top, iy < t.y1 ? top + t.stride : top, static_cast<uint32_t>(py & (kFilterOne - 1))};
}

// The four texels around a filtered position, their weights (65536 in all) and what they share.
struct Around {
    uint32_t p00, p10, p01, p11;
    uint32_t w00, w10, w01, w11;
    uint32_t fx, fy;
    uint32_t any() const { return (p00 | p10 | p01 | p11) >> 24; }  // 0: all transparent
    // All four of one alpha (opaque ones, or the even glass of a panel): no premultiplying each.
    bool even() const { return ((p00 ^ p10) | (p00 ^ p01) | (p00 ^ p11)) >> 24 == 0; }
};

[[gnu::always_inline]] inline Around Weighted(uint32_t p00, uint32_t p10, uint32_t p01, uint32_t p11,
                                              uint32_t fx, uint32_t fy) {
    const uint32_t gx = kFilterOne - fx;
    const uint32_t gy = kFilterOne - fy;
    return {p00, p10, p01, p11, gx * gy, fx * gy, gx * fy, fx * fy, fx, fy};
}

// Positions are clamped to the region.
[[gnu::always_inline]] inline Around AroundAt(const Texels& t, const Rows& rows, int64_t px) {
    px = std::clamp<int64_t>(px, int64_t{t.x0} << kFilterBits, int64_t{t.x1} << kFilterBits);
    const int ix = static_cast<int>(px >> kFilterBits);
    const std::size_t at = static_cast<std::size_t>(ix) * 4;
    const std::size_t right = ix < t.x1 ? at + 4 : at;
    return Weighted(Load(rows.top + at), Load(rows.top + right), Load(rows.bottom + at),
                    Load(rows.bottom + right), static_cast<uint32_t>(px & (kFilterOne - 1)), rows.fy);
}

// Premultiplied colour, two channels a word, 32 bits apart: red and blue, green and alpha;
// kLaneOne is 1.0.
struct Filtered {
    uint64_t rb, ga;
    uint32_t r() const { return static_cast<uint32_t>(rb); }
    uint32_t g() const { return static_cast<uint32_t>(ga); }
    uint32_t b() const { return static_cast<uint32_t>(rb >> 32); }
    uint32_t a() const { return static_cast<uint32_t>(ga >> 32); }
};

[[gnu::always_inline]] inline Filtered Share(uint32_t p, uint32_t weight) {
    const uint64_t wa = uint64_t{weight} * (p >> 24);
    return {wa * SpreadRB(p), wa * ((p >> 8 & 0xFFu) | uint64_t{255} << 32)};
}

[[gnu::always_inline]] inline Filtered Premultiplied(const Around& q) {
    const Filtered a = Share(q.p00, q.w00);
    const Filtered b = Share(q.p10, q.w10);
    const Filtered c = Share(q.p01, q.w01);
    const Filtered d = Share(q.p11, q.w11);
    return {a.rb + b.rb + c.rb + d.rb, a.ga + b.ga + c.ga + d.ga};
}

// The colour of four texels, alpha aside: each channel 0..255 with 16 fractional bits.
struct Opaque {
    uint64_t rb;
    uint32_t g;
};

[[gnu::always_inline]] inline Opaque OpaqueSum(const Around& q) {
    auto green = [](uint32_t p) { return p >> 8 & 0xFFu; };
    return {
        q.w00 * SpreadRB(q.p00) + q.w10 * SpreadRB(q.p10) + q.w01 * SpreadRB(q.p01) + q.w11 * SpreadRB(q.p11),
        q.w00 * green(q.p00) + q.w10 * green(q.p10) + q.w01 * green(q.p01) + q.w11 * green(q.p11)};
}

// The alpha of four texels, 0..255 with 16 fractional bits.
[[gnu::always_inline]] inline uint32_t AlphaSum(const Around& q) {
    return q.w00 * (q.p00 >> 24) + q.w10 * (q.p10 >> 24) + q.w01 * (q.p01 >> 24) + q.w11 * (q.p11 >> 24);
}

// Source over in integers: the source premultiplied, 0..255 with 16 fractional bits, covering sa of
// the target (65536 whole).
[[gnu::always_inline]] inline void BlendFixed(uint8_t* d, uint64_t r, uint64_t g, uint64_t b, uint64_t sa) {
    const uint64_t keep = 65536 - std::min<uint64_t>(sa, 65536);
    auto mix = [keep](uint64_t s, uint8_t target) {
        return static_cast<uint8_t>(std::min<uint64_t>(255, (s + target * keep + 32768) >> 16));
    };
    d[0] = mix(r, d[0]);
    d[1] = mix(g, d[1]);
    d[2] = mix(b, d[2]);
    d[3] = mix(255 * sa, d[3]);
}

// Source over in floating point, the source premultiplied (0..255), covering sa (0..1).
[[gnu::always_inline]] inline void Blend(uint8_t* d, float r, float g, float b, float sa) {
    const float keep = 1 - sa;
    d[0] = ToByte(r + d[0] * keep);
    d[1] = ToByte(g + d[1] * keep);
    d[2] = ToByte(b + d[2] * keep);
    d[3] = ToByte(sa * 255 + d[3] * keep);
}

// A filtered texel times a colour (channels and alpha in 0..1), blended in floating point.
[[gnu::always_inline]] inline void BlendTinted(uint8_t* d, const Filtered& f, const float (&c)[4]) {
    constexpr float k = 1 / kLaneOne;
    const float ta = std::clamp(c[3], 0.0f, 1.0f);
    const float sa = static_cast<float>(f.a()) * k * ta;
    if (sa <= 0) {
        return;
    }
    const float scale = 255 * k * ta;
    Blend(d, static_cast<float>(f.r()) * c[0] * scale, static_cast<float>(f.g()) * c[1] * scale,
          static_cast<float>(f.b()) * c[2] * scale, sa);
}

#if defined(__SSE2__)
// The four texels' weighted mean, straight (alpha aside), each channel 0..255 with 15 fractional
// bits in a 32-bit lane, red first.
[[gnu::always_inline]] inline __m128i MeanSse(const Around& q) {
    const __m128i zero = _mm_setzero_si128();
    auto pair = [&](uint32_t left, uint32_t right) {
        return _mm_unpacklo_epi8(_mm_unpacklo_epi32(_mm_cvtsi32_si128(static_cast<int>(left)),
                                                    _mm_cvtsi32_si128(static_cast<int>(right))),
                                 zero);
    };
    // Down first (8 fractional bits, 0..65280), halved to fit the signed multiply-add across.
    const __m128i down =
        _mm_add_epi16(_mm_mullo_epi16(pair(q.p00, q.p10), _mm_set1_epi16(static_cast<short>(256 - q.fy))),
                      _mm_mullo_epi16(pair(q.p01, q.p11), _mm_set1_epi16(static_cast<short>(q.fy))));
    const __m128i half = _mm_srli_epi16(down, 1);
    const __m128i sides = _mm_unpacklo_epi16(half, _mm_srli_si128(half, 8));
    return _mm_madd_epi16(sides, _mm_set1_epi32(static_cast<int>((256 - q.fx) | q.fx << 16)));
}

// Source over: src premultiplied (0..255 a channel, alpha 255 * the cover), keep what stays of the
// target; rounded as ToByte does.
[[gnu::always_inline]] inline void BlendSse(uint8_t* d, __m128 src, float keep) {
    const __m128i zero = _mm_setzero_si128();
    const __m128i target =
        _mm_unpacklo_epi16(_mm_unpacklo_epi8(_mm_cvtsi32_si128(static_cast<int>(Load(d))), zero), zero);
    __m128 out = _mm_add_ps(src, _mm_mul_ps(_mm_cvtepi32_ps(target), _mm_set1_ps(keep)));
    __m128i bytes = _mm_cvttps_epi32(_mm_add_ps(out, _mm_set1_ps(0.5f + 1.0f / 4096)));
    bytes = _mm_packs_epi32(bytes, bytes);
    Store(d, static_cast<uint32_t>(_mm_cvtsi128_si32(_mm_packus_epi16(bytes, bytes))));
}
#endif

// The shortcuts' colouring of one filtered point, one kind of colour each.
struct Constants {
    const std::array<uint64_t, 3>& tint;
    const std::array<uint64_t, 3>& tintPm;
    uint64_t alpha, alphaPm, alphaOnly;
    // For MeanSse: per texel alpha a, channel c scales by perAlpha[c] * a + fixed[c]; the target
    // keeps 1 - a * alphaShare.
    const std::array<float, 4>& perAlpha;
    const std::array<float, 4>& fixed;
    float alphaShare;

    // Texels all of alpha a.
    [[gnu::always_inline]] void BlendEven(uint8_t* d, const Opaque& o, uint32_t a) const {
        BlendFixed(d, ((o.rb & 0xFFFFFFFFu) * a * tintPm[0]) >> 24, (uint64_t{o.g} * a * tintPm[1]) >> 24,
                   ((o.rb >> 32) * a * tintPm[2]) >> 24, (a * alphaOnly) >> 8);
    }

    [[gnu::always_inline]] void BlendPremultiplied(uint8_t* d, const Filtered& f) const {
        BlendFixed(d, (f.r() * tintPm[0]) >> 24, (f.g() * tintPm[1]) >> 24, (f.b() * tintPm[2]) >> 24,
                   (f.a() * alphaPm) >> 32);
    }
};

// A texture under a colour; kWhite: opaque white, which leaves opaque texels as they are.
template <bool kWhite>
struct Coloured {
    Constants k;
    [[gnu::always_inline]] void operator()(uint8_t* d, const Around& q) const {
        if (q.any() == 0) {
            return;
        }
        if (!q.even()) {
            k.BlendPremultiplied(d, Premultiplied(q));
            return;
        }
#if defined(__SSE2__)
        const __m128i mean = MeanSse(q);
        const uint32_t a = q.p00 >> 24;
        if (kWhite && a == 255) {
            __m128i bytes = _mm_srai_epi32(_mm_add_epi32(mean, _mm_set1_epi32(1 << 14)), 15);
            bytes = _mm_packs_epi32(bytes, bytes);
            Store(d, static_cast<uint32_t>(_mm_cvtsi128_si32(_mm_packus_epi16(bytes, bytes))));
            return;
        }
        const auto af = static_cast<float>(a);
        const __m128 scale = _mm_add_ps(_mm_mul_ps(_mm_loadu_ps(k.perAlpha.data()), _mm_set1_ps(af)),
                                        _mm_loadu_ps(k.fixed.data()));
        BlendSse(d, _mm_mul_ps(_mm_cvtepi32_ps(mean), scale), 1 - af * k.alphaShare);
#else
        const Opaque o = OpaqueSum(q);
        if (q.p00 >> 24 != 255) {
            k.BlendEven(d, o, q.p00 >> 24);
        } else if (kWhite) {
            Store(d, Pack(static_cast<uint32_t>((o.rb & 0xFFFFFFFFu) + 32768) >> 16, (o.g + 32768) >> 16,
                          static_cast<uint32_t>((o.rb >> 32) + 32768) >> 16, 255));
        } else {
            BlendFixed(d, ((o.rb & 0xFFFFFFFFu) * k.tint[0]) >> 16, (uint64_t{o.g} * k.tint[1]) >> 16,
                       ((o.rb >> 32) * k.tint[2]) >> 16, k.alpha);
        }
#endif
    }
};

struct Black {
    Constants k;
    [[gnu::always_inline]] void operator()(uint8_t* d, const Around& q) const {
        if (q.any() == 0) {
            return;
        }
#if defined(__SSE2__)
        const float sa = static_cast<float>(AlphaSum(q)) * (k.alphaShare / 65536);
        BlendSse(d, _mm_set_ps(255 * sa, 0, 0, 0), 1 - sa);
#else
        const uint64_t sa = (uint64_t{AlphaSum(q)} * k.alphaOnly) >> 24;
        if (sa != 0) {
            BlendFixed(d, 0, 0, 0, sa);
        }
#endif
    }
};

// Steps texel positions (kStepBits fractional bits) along n pixels, shading each; kSteady: the row
// position does not change along the span (an upright sprite).
template <bool kSteady, typename Op>
void Walk(const Texels& t, int64_t px, int64_t py, int64_t sx, int64_t sy, uint8_t* d, int n, const Op& op) {
    Rows rows = RowsAt(t, (py + kDropHalf) >> kDrop);
    for (int k = 0; k < n; ++k, d += 4, px += sx) {
        if constexpr (!kSteady) {
            rows = RowsAt(t, (py + kDropHalf) >> kDrop);
            py += sy;
        }
        op(d, AroundAt(t, rows, (px + kDropHalf) >> kDrop));
    }
}

// Texel for texel from texel (x, y) on, when every pixel lands within a 512th of a texel's centre,
// where filtering reads that texel alone. False when the span is not on whole texels.
template <typename Op>
bool Copy(const Texels& t, uint8_t* d, int n, double x, double y, const Op& op, bool plain) {
    const double rx = std::round(x);
    const double ry = std::round(y);
    if (std::abs(x - rx) >= 1.0 / 1024 || std::abs(y - ry) >= 1.0 / 1024) {
        return false;
    }
    const uint8_t* row =
        t.pixels + static_cast<std::size_t>(std::clamp(static_cast<int>(ry), t.y0, t.y1)) * t.stride;
    const int ix = static_cast<int>(rx);
    auto one = [&](int k, int texel) {
        const uint32_t p = Load(row + static_cast<std::size_t>(texel) * 4);
        op(d + static_cast<std::size_t>(k) * 4, Weighted(p, p, p, p, 0, 0));
    };
    // Pixels left of the region repeat its first column, pixels right of it its last.
    const int inFrom = std::clamp(t.x0 - ix, 0, n);
    const int inTo = std::clamp(t.x1 - ix + 1, inFrom, n);
    for (int k = 0; k < inFrom; ++k) {
        one(k, t.x0);
    }
    for (int k = inFrom; k < inTo;) {
        const uint8_t* src = row + static_cast<std::size_t>(ix + k) * 4;
        if (plain && src[3] == 255) {
            int end = k + 1;
            while (end < inTo && src[static_cast<std::size_t>(end - k) * 4 + 3] == 255) {
                ++end;
            }
            std::memcpy(d + static_cast<std::size_t>(k) * 4, src, static_cast<std::size_t>(end - k) * 4);
            k = end;
        } else {
            one(k, ix + k);
            ++k;
        }
    }
    for (int k = inTo; k < n; ++k) {
        one(k, t.x1);
    }
    return true;
}

}  // namespace

SpanShading::SpanShading(const Source& source, bool fast, int boxWidth, int boxHeight) : source_(source) {
    const Color& c = source.color;
    const bool unit = std::min({c.r, c.g, c.b}) >= 0 && std::max({c.r, c.g, c.b}) <= 1;
    if (!fast || !source.flat || !unit) {
        kind_ = Kind::General;
    } else if (source.texels == nullptr) {
        kind_ = Kind::Plain;
    } else if (c == Color::white()) {
        kind_ = Kind::White;
    } else if (c.r == 0 && c.g == 0 && c.b == 0) {
        kind_ = Kind::Black;
    } else {
        kind_ = Kind::Tinted;
    }
    const double a = std::clamp(c.a, 0.0f, 1.0f);
    const double rgb[3] = {c.r, c.g, c.b};
    for (int k = 0; k < 3; ++k) {
        plain_[k] = static_cast<uint32_t>(Scaled(rgb[k] * a * 255 * 65536));
        tint_[k] = Scaled(rgb[k] * a * 65536);
        tintPm_[k] = Scaled(rgb[k] * a / 255 * 16777216.0);
    }
    plain_[3] = static_cast<uint32_t>(Scaled(a * 255 * 65536));
    alpha_ = static_cast<uint32_t>(Scaled(a * 65536));
    alphaPm_ = Scaled(a / (255.0 * 255.0) * 4294967296.0);
    alphaOnly_ = Scaled(a / 255 * 16777216.0);
    constexpr double kMeanOne = 1 << 15;
    for (int k = 0; k < 3; ++k) {
        perAlpha_[k] = static_cast<float>(rgb[k] * a / 255 / kMeanOne);
    }
    fixed_[3] = static_cast<float>(a / kMeanOne);
    alphaShare_ = static_cast<float>(a / 255);
    // Texel for texel when the steps drift less than a 1024th of a texel over the whole box.
    const double w = boxWidth;
    const double h = boxHeight;
    oneToOne_ = kind_ != Kind::General && kind_ != Kind::Plain &&
                std::abs(source.tx.dx - 1) * w + std::abs(source.tx.dy) * h < 1.0 / 1024 &&
                std::abs(source.ty.dx) * w + std::abs(source.ty.dy - 1) * h < 1.0 / 1024;
}

void SpanShading::Shade(uint8_t* row, int from, int to, int i, int j) const {
    uint8_t* d = row + static_cast<std::size_t>(from) * 4;
    const int n = to - from + 1;
    if (kind_ == Kind::General) {
        ShadeGeneral(d, n, i, j);
        return;
    }
    if (kind_ == Kind::Plain) {
        ShadePlain(d, n);
        return;
    }
    const Texels& t = *source_.texels;
    const double x = Bounded(source_.tx.At(i, j), kPositionLimit);
    const double y = Bounded(source_.ty.At(i, j), kPositionLimit);
    const int64_t px = Fixed(x);
    const int64_t py = Fixed(y);
    const int64_t sx = Fixed(Bounded(source_.tx.dx, kStepLimit));
    const int64_t sy = Fixed(Bounded(source_.ty.dx, kStepLimit));
    const Constants k{tint_, tintPm_, alpha_, alphaPm_, alphaOnly_, perAlpha_, fixed_, alphaShare_};
    auto run = [&](const auto& op) {
        if (oneToOne_ && Copy(t, d, n, x, y, op, kind_ == Kind::White)) {
            return;
        }
        if (sy == 0) {
            Walk<true>(t, px, py, sx, sy, d, n, op);
        } else {
            Walk<false>(t, px, py, sx, sy, d, n, op);
        }
    };
    switch (kind_) {
        case Kind::White:
            run(Coloured<true>{k});
            break;
        case Kind::Black:
            run(Black{k});
            break;
        default:
            run(Coloured<false>{k});
            break;
    }
}

void SpanShading::ShadePlain(uint8_t* d, int n) const {
    if (alpha_ == 0) {
        return;
    }
    if (alpha_ >= 65536) {
        const uint32_t rounded =
            Pack((plain_[0] + 32768) >> 16, (plain_[1] + 32768) >> 16, (plain_[2] + 32768) >> 16, 255);
        for (int k = 0; k < n; ++k) {
            Store(d + static_cast<std::size_t>(k) * 4, rounded);
        }
        return;
    }
    for (int k = 0; k < n; ++k, d += 4) {
        BlendFixed(d, plain_[0], plain_[1], plain_[2], alpha_);
    }
}

void SpanShading::ShadeGeneral(uint8_t* d, int n, int i, int j) const {
    float c[4] = {source_.color.r, source_.color.g, source_.color.b, source_.color.a};
    float step[4] = {0, 0, 0, 0};
    if (!source_.flat) {
        for (int k = 0; k < 4; ++k) {
            c[k] = static_cast<float>(source_.rgba[k].At(i, j));
            step[k] = static_cast<float>(source_.rgba[k].dx);
        }
    }
    auto next = [&] {
        for (int k = 0; k < 4; ++k) {
            c[k] += step[k];
        }
    };
    if (source_.texels == nullptr) {
        for (int k = 0; k < n; ++k, d += 4, next()) {
            const float sa = std::clamp(c[3], 0.0f, 1.0f);
            if (sa > 0) {
                Blend(d, c[0] * sa * 255, c[1] * sa * 255, c[2] * sa * 255, sa);
            }
        }
        return;
    }
    const Texels& t = *source_.texels;
    int64_t px = Fixed(Bounded(source_.tx.At(i, j), kPositionLimit));
    int64_t py = Fixed(Bounded(source_.ty.At(i, j), kPositionLimit));
    const int64_t sx = Fixed(Bounded(source_.tx.dx, kStepLimit));
    const int64_t sy = Fixed(Bounded(source_.ty.dx, kStepLimit));
    for (int k = 0; k < n; ++k, d += 4, px += sx, py += sy, next()) {
        const Around q = AroundAt(t, RowsAt(t, (py + kDropHalf) >> kDrop), (px + kDropHalf) >> kDrop);
        BlendTinted(d, Premultiplied(q), c);
    }
}

}  // namespace tessel
