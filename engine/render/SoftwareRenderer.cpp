#include "engine/render/SoftwareRenderer.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <limits>

#include "engine/render/ColorBytes.h"

namespace tessel {

namespace {

static_assert(std::endian::native == std::endian::little, "pixels are read as little-endian words");

constexpr int kSubpixelBits = 8;
constexpr int64_t kOne = 1 << kSubpixelBits;
constexpr float kLimit = 1 << 20;  // keeps fixed-point products far from overflow
// Texel positions step along a row with 32 fractional bits and are filtered with 8.
constexpr int kStepBits = 32;
constexpr int kFilterBits = 8;
constexpr int64_t kFilterOne = 1 << kFilterBits;
// A texel position and its step per pixel stay inside these, so stepping cannot overflow.
constexpr double kPositionLimit = 1 << 24;
constexpr double kStepLimit = 1 << 12;
// Sums of four weighted premultiplied texels: 1.0 of a channel is 255 * 255 * 65536.
constexpr float kLaneOne = 255.0f * 255.0f * 65536.0f;

struct FixedPoint {
    int64_t x, y;
};

FixedPoint ToFixed(Vector2 p) {
    auto f = [](float v) {
        if (!std::isfinite(v)) {
            v = 0;
        }
        return static_cast<int64_t>(std::lround(std::clamp(v, -kLimit, kLimit) * kOne));
    };
    return {f(p.x), f(p.y)};
}

int64_t Edge(FixedPoint a, FixedPoint b, FixedPoint p) {
    return (b.x - a.x) * (p.y - a.y) - (b.y - a.y) * (p.x - a.x);
}

// Of the two directions of an edge exactly one counts, so a pixel centre on an edge shared by two
// triangles is filled by one of them.
bool OwnsEdge(FixedPoint a, FixedPoint b) {
    return a.y == b.y ? b.x > a.x : b.y < a.y;
}

int64_t FloorDiv(int64_t a, int64_t b) {  // b > 0
    return a >= 0 ? a / b : -((-a + b - 1) / b);
}

uint32_t Load(const uint8_t* p) {
    uint32_t v;
    std::memcpy(&v, p, 4);
    return v;
}

void Store(uint8_t* p, uint32_t v) {
    std::memcpy(p, &v, 4);
}

uint32_t Pack(uint8_t r, uint8_t g, uint8_t b, uint8_t a) {
    return uint32_t{r} | uint32_t{g} << 8 | uint32_t{b} << 16 | uint32_t{a} << 24;
}

// 0..255 rounded to a byte; anything else (NaN included) clamped. A value a float's rounding put
// just under a half (127.5 from a tint of 0.5) still rounds up.
uint8_t ToByte(float v) {
    v = v > 0.0f ? (v < 255.0f ? v : 255.0f) : 0.0f;
    return static_cast<uint8_t>(v + (0.5f + 1.0f / 4096));
}

double Bounded(double v, double limit) {
    return v > -limit ? (v < limit ? v : limit) : -limit;  // NaN goes to -limit
}

// The region of a texture sampling may read.
struct Texels {
    const uint8_t* pixels;
    std::size_t stride;  // bytes a row
    int x0, y0, x1, y1;
};

// A texel's red and blue spread to a word, 32 bits apart.
uint64_t SpreadRB(uint32_t p) {
    return (p & 0xFFu) | (static_cast<uint64_t>(p & 0xFF0000u) << 16);
}

// Premultiplied colour at one point, two channels a word, 32 bits apart: red and blue, green and
// alpha; kLaneOne is 1.0.
struct Filtered {
    uint64_t rb, ga;
    uint32_t alpha() const { return static_cast<uint32_t>(ga >> 32); }
};

// One texel's weighted share: weight 0..65536 for the whole texel.
Filtered Share(uint32_t p, uint32_t weight) {
    const uint64_t wa = uint64_t{weight} * (p >> 24);
    return {wa * SpreadRB(p), wa * ((p >> 8 & 0xFFu) | uint64_t{255} << 32)};
}

// Bilinear filtering at a texel position with kFilterBits fractional bits, premultiplied while
// filtering so transparent texels do not darken the edges they border. Positions are clamped to the
// region.
Filtered Bilinear(const Texels& t, int64_t px, int64_t py) {
    px = std::clamp<int64_t>(px, int64_t{t.x0} << kFilterBits, int64_t{t.x1} << kFilterBits);
    py = std::clamp<int64_t>(py, int64_t{t.y0} << kFilterBits, int64_t{t.y1} << kFilterBits);
    const int ix = static_cast<int>(px >> kFilterBits);
    const int iy = static_cast<int>(py >> kFilterBits);
    const auto fx = static_cast<uint32_t>(px & (kFilterOne - 1));
    const auto fy = static_cast<uint32_t>(py & (kFilterOne - 1));
    const uint8_t* p = t.pixels + iy * t.stride + static_cast<std::size_t>(ix) * 4;
    const std::size_t right = ix < t.x1 ? 4 : 0;
    const std::size_t down = iy < t.y1 ? t.stride : 0;
    const uint32_t p00 = Load(p);
    const uint32_t p10 = Load(p + right);
    const uint32_t p01 = Load(p + down);
    const uint32_t p11 = Load(p + down + right);
    if (((p00 | p10 | p01 | p11) >> 24) == 0) {
        return {0, 0};
    }
    const uint32_t gx = kFilterOne - fx;
    const uint32_t gy = kFilterOne - fy;
    Filtered a = Share(p00, gx * gy);
    Filtered b = Share(p10, fx * gy);
    Filtered c = Share(p01, gx * fy);
    Filtered d = Share(p11, fx * fy);
    return {a.rb + b.rb + c.rb + d.rb, a.ga + b.ga + c.ga + d.ga};
}

// Texel-for-texel: one texel, as Bilinear would filter it at a whole position.
Filtered Texel(uint32_t p) {
    return Share(p, 65536);
}

// What multiplies the filtered texel (or stands alone without a texture), premultiplied and scaled
// so that blending is a multiply-add: channel c of the result is lane * scale[c], 0..255.
struct Tint {
    float scale[3];
    float alphaScale;  // of the alpha lane, to 0..1

    static Tint Of(float r, float g, float b, float a) {
        constexpr float k = 1 / kLaneOne;
        const float sa = std::clamp(a, 0.0f, 1.0f);
        return {{r * sa * 255 * k, g * sa * 255 * k, b * sa * 255 * k}, sa * k};
    }
};

// Source over, the source premultiplied.
void Blend(uint8_t* d, float r, float g, float b, float sa) {
    const float keep = 1 - sa;
    d[0] = ToByte(r + d[0] * keep);
    d[1] = ToByte(g + d[1] * keep);
    d[2] = ToByte(b + d[2] * keep);
    d[3] = ToByte(sa * 255 + d[3] * keep);
}

void BlendFiltered(uint8_t* d, const Filtered& f, const Tint& tint) {
    const float sa = static_cast<float>(f.alpha()) * tint.alphaScale;
    if (sa <= 0) {
        return;
    }
    Blend(d, static_cast<float>(static_cast<uint32_t>(f.rb)) * tint.scale[0],
          static_cast<float>(static_cast<uint32_t>(f.ga)) * tint.scale[1],
          static_cast<float>(static_cast<uint32_t>(f.rb >> 32)) * tint.scale[2], sa);
}

// A value that varies linearly over a triangle: at the centre of pixel (x, y) it is
// at + dx * (x - x0) + dy * (y - y0), (x0, y0) the first pixel of the triangle's box.
struct Plane {
    double at = 0, dx = 0, dy = 0;
    double At(int x, int y) const { return at + dx * x + dy * y; }  // x, y from the box's corner
};

// What one triangle draws with: its target row, its texture and its colour.
struct Shading {
    uint8_t* row = nullptr;
    const Texels* texels = nullptr;
    bool flat = true;
    bool fast = true;
    Tint tint{};    // a flat colour's, for the texture's lanes
    Color color;    // a flat colour
    Plane rgba[4];  // a varying colour
    Plane tx, ty;   // texel positions (texel centres at whole numbers)
    bool oneToOne = false;
};

// A row's pixels [from, to] of one triangle, bx pixels right of and by rows below its box's corner.
void ShadeSpan(const Shading& s, int from, int to, int bx, int by) {
    uint8_t* d = s.row + static_cast<std::size_t>(from) * 4;
    const int n = to - from + 1;
    if (s.texels == nullptr) {
        if (s.flat) {
            const float sa = std::clamp(s.color.a, 0.0f, 1.0f);
            if (sa <= 0) {
                return;
            }
            const bool unit = std::max({s.color.r, s.color.g, s.color.b}) <= 1 &&
                              std::min({s.color.r, s.color.g, s.color.b}) >= 0;
            if (s.fast && unit) {
                const uint32_t r = ColorBytes::Channel(s.color.r);
                const uint32_t g = ColorBytes::Channel(s.color.g);
                const uint32_t b = ColorBytes::Channel(s.color.b);
                if (sa >= 1) {
                    const uint32_t packed = Pack(r, g, b, 255);
                    for (int i = 0; i < n; ++i) {
                        Store(d + i * 4, packed);
                    }
                    return;
                }
                // 16 fractional bits: source premultiplied, and what is kept of the target.
                auto fixed = [&](float c) {
                    return static_cast<uint32_t>(std::lround(c * sa * 255 * 65536));
                };
                const uint32_t src[4] = {fixed(s.color.r), fixed(s.color.g), fixed(s.color.b), fixed(1)};
                const auto keep = static_cast<uint32_t>(std::lround((1 - sa) * 65536));
                for (int i = 0; i < n; ++i, d += 4) {
                    for (int c = 0; c < 4; ++c) {
                        d[c] = static_cast<uint8_t>((src[c] + d[c] * keep + 32768) >> 16);
                    }
                }
                return;
            }
            for (int i = 0; i < n; ++i, d += 4) {
                Blend(d, s.color.r * sa * 255, s.color.g * sa * 255, s.color.b * sa * 255, sa);
            }
            return;
        }
        float c[4], step[4];
        for (int k = 0; k < 4; ++k) {
            c[k] = static_cast<float>(s.rgba[k].At(bx, by));
            step[k] = static_cast<float>(s.rgba[k].dx);
        }
        for (int i = 0; i < n; ++i, d += 4) {
            const float sa = std::clamp(c[3], 0.0f, 1.0f);
            if (sa > 0) {
                Blend(d, c[0] * sa * 255, c[1] * sa * 255, c[2] * sa * 255, sa);
            }
            for (int k = 0; k < 4; ++k) {
                c[k] += step[k];
            }
        }
        return;
    }
    const Texels& t = *s.texels;
    const double tx = Bounded(s.tx.At(bx, by), kPositionLimit);
    const double ty = Bounded(s.ty.At(bx, by), kPositionLimit);
    if (s.oneToOne) {
        const double rx = std::round(tx);
        const double ry = std::round(ty);
        if (std::abs(tx - rx) < 1.0 / 1024 && std::abs(ty - ry) < 1.0 / 1024) {
            // Every pixel lands within a 512th of a texel's centre, where filtering reads that texel
            // alone.
            const int iy = std::clamp(static_cast<int>(ry), t.y0, t.y1);
            const uint8_t* src = t.pixels + iy * t.stride;
            const int ix = static_cast<int>(rx);
            const bool plain = s.color == Color::white();
            for (int i = 0; i < n; ++i, d += 4) {
                const uint32_t p = Load(src + static_cast<std::size_t>(std::clamp(ix + i, t.x0, t.x1)) * 4);
                const uint32_t a = p >> 24;
                if (a == 255 && plain) {
                    Store(d, p);
                } else if (a != 0) {
                    BlendFiltered(d, Texel(p), s.tint);
                }
            }
            return;
        }
    }
    // Stepped with 32 fractional bits, filtered with 8 (rounded).
    auto fixed = [](double v) { return static_cast<int64_t>(std::llround(v * 4294967296.0)); };
    int64_t px = fixed(tx);
    int64_t py = fixed(ty);
    const int64_t sx = fixed(Bounded(s.tx.dx, kStepLimit));
    const int64_t sy = fixed(Bounded(s.ty.dx, kStepLimit));
    constexpr int kDrop = kStepBits - kFilterBits;
    constexpr int64_t kHalf = int64_t{1} << (kDrop - 1);
    if (s.flat) {
        for (int i = 0; i < n; ++i, d += 4, px += sx, py += sy) {
            const Filtered f = Bilinear(t, (px + kHalf) >> kDrop, (py + kHalf) >> kDrop);
            BlendFiltered(d, f, s.tint);
        }
        return;
    }
    float c[4], step[4];
    for (int k = 0; k < 4; ++k) {
        c[k] = static_cast<float>(s.rgba[k].At(bx, by));
        step[k] = static_cast<float>(s.rgba[k].dx);
    }
    for (int i = 0; i < n; ++i, d += 4, px += sx, py += sy) {
        const Filtered f = Bilinear(t, (px + kHalf) >> kDrop, (py + kHalf) >> kDrop);
        BlendFiltered(d, f, Tint::Of(c[0], c[1], c[2], c[3]));
        for (int k = 0; k < 4; ++k) {
            c[k] += step[k];
        }
    }
}

struct Target {
    uint8_t* pixels;
    int width, height;
    const std::optional<Rect>& clip;
    bool fast;
};

void FillTriangle(const Target& target, const Renderer::Vertex& va, const Renderer::Vertex& vb,
                  const Renderer::Vertex& vc, const Texture2D* texture, const Texels& texels) {
    const Renderer::Vertex* v[3] = {&va, &vb, &vc};
    FixedPoint p[3] = {ToFixed(va.position), ToFixed(vb.position), ToFixed(vc.position)};
    int64_t area = Edge(p[0], p[1], p[2]);
    if (area == 0) {
        return;
    }
    if (area < 0) {
        std::swap(v[1], v[2]);
        std::swap(p[1], p[2]);
        area = -area;
    }
    int64_t minX = std::min({p[0].x, p[1].x, p[2].x});
    int64_t maxX = std::max({p[0].x, p[1].x, p[2].x});
    int64_t minY = std::min({p[0].y, p[1].y, p[2].y});
    int64_t maxY = std::max({p[0].y, p[1].y, p[2].y});
    // Pixels whose centres can lie inside the triangle.
    int x0 = static_cast<int>(std::max<int64_t>(0, (minX - kOne / 2) >> kSubpixelBits));
    int x1 = static_cast<int>(std::min<int64_t>(target.width - 1, (maxX - kOne / 2) >> kSubpixelBits));
    int y0 = static_cast<int>(std::max<int64_t>(0, (minY - kOne / 2) >> kSubpixelBits));
    int y1 = static_cast<int>(std::min<int64_t>(target.height - 1, (maxY - kOne / 2) >> kSubpixelBits));
    if (const auto& clip = target.clip) {
        // Pixels whose centres fall inside the clip rectangle.
        x0 = std::max(x0, static_cast<int>(std::ceil(clip->x - 0.5f)));
        y0 = std::max(y0, static_cast<int>(std::ceil(clip->y - 0.5f)));
        x1 = std::min(x1, static_cast<int>(std::ceil(clip->x + clip->width - 0.5f)) - 1);
        y1 = std::min(y1, static_cast<int>(std::ceil(clip->y + clip->height - 0.5f)) - 1);
    }
    if (x0 > x1 || y0 > y1) {
        return;
    }
    // Each edge function at the first pixel's centre, and its change a pixel right and a row down.
    const FixedPoint e[3][2] = {{p[1], p[2]}, {p[2], p[0]}, {p[0], p[1]}};
    const FixedPoint corner{static_cast<int64_t>(x0) * kOne + kOne / 2,
                            static_cast<int64_t>(y0) * kOne + kOne / 2};
    int64_t w[3], stepX[3], stepY[3], least[3];
    for (int k = 0; k < 3; ++k) {
        w[k] = Edge(e[k][0], e[k][1], corner);
        stepX[k] = -(e[k][1].y - e[k][0].y) * kOne;
        stepY[k] = (e[k][1].x - e[k][0].x) * kOne;
        least[k] = OwnsEdge(e[k][0], e[k][1]) ? 0 : 1;
    }
    // Barycentric weights are the edge functions over the area, so every attribute is a plane.
    auto plane = [&](auto value) {
        Plane out;
        for (int k = 0; k < 3; ++k) {
            const double a = value(*v[k]) / static_cast<double>(area);
            out.at += a * static_cast<double>(w[k]);
            out.dx += a * static_cast<double>(stepX[k]);
            out.dy += a * static_cast<double>(stepY[k]);
        }
        return out;
    };
    Shading s;
    s.fast = target.fast;
    // One colour for the whole triangle is used as given; interpolating it would add rounding noise.
    s.flat = v[0]->color == v[1]->color && v[0]->color == v[2]->color;
    s.color = v[0]->color;
    if (!s.flat) {
        s.rgba[0] = plane([](const Renderer::Vertex& x) { return x.color.r; });
        s.rgba[1] = plane([](const Renderer::Vertex& x) { return x.color.g; });
        s.rgba[2] = plane([](const Renderer::Vertex& x) { return x.color.b; });
        s.rgba[3] = plane([](const Renderer::Vertex& x) { return x.color.a; });
    }
    if (texture != nullptr) {
        s.texels = &texels;
        const double tw = texture->width;
        const double th = texture->height;
        s.tx = plane([&](const Renderer::Vertex& x) { return x.uv.x * tw - 0.5; });
        s.ty = plane([&](const Renderer::Vertex& x) { return x.uv.y * th - 0.5; });
        s.tint = Tint::Of(s.color.r, s.color.g, s.color.b, s.color.a);
        // Texel for texel when the steps drift less than a 1024th of a texel over the whole box.
        const double spanX = x1 - x0 + 1;
        const double spanY = y1 - y0 + 1;
        s.oneToOne = target.fast && s.flat &&
                     std::abs(s.tx.dx - 1) * spanX + std::abs(s.tx.dy) * spanY < 1.0 / 1024 &&
                     std::abs(s.ty.dx) * spanX + std::abs(s.ty.dy - 1) * spanY < 1.0 / 1024;
    }
    const auto stride = static_cast<std::size_t>(target.width) * 4;
    for (int y = y0; y <= y1; ++y) {
        // The row's pixels where all three edge functions pass, found from their steps.
        int64_t from = 0;
        int64_t to = x1 - x0;
        for (int k = 0; k < 3 && from <= to; ++k) {
            const int64_t need = least[k] - w[k];  // stepX * i must reach this
            if (stepX[k] == 0) {
                to = need > 0 ? -1 : to;
            } else if (stepX[k] > 0) {
                from = std::max(from, -FloorDiv(-need, stepX[k]));
            } else {
                to = std::min(to, FloorDiv(-need, -stepX[k]));
            }
        }
        if (from <= to) {
            s.row = target.pixels + static_cast<std::size_t>(y) * stride;
            ShadeSpan(s, x0 + static_cast<int>(from), x0 + static_cast<int>(to), static_cast<int>(from),
                      y - y0);
        }
        for (int k = 0; k < 3; ++k) {
            w[k] += stepY[k];
        }
    }
}

}  // namespace

SoftwareRenderer::SoftwareRenderer(Size size) : size_(size) {
    size_.width = std::max(size_.width, 0);
    size_.height = std::max(size_.height, 0);
    pixels_.assign(static_cast<std::size_t>(size_.width) * size_.height * 4, 0);
}

void SoftwareRenderer::BeginFrame(int width, int height, Color clear) {
    size_ = {std::max(width, 0), std::max(height, 0)};
    SetFrameSize(size_);
    SetClipRect(std::nullopt);
    pixels_.resize(static_cast<std::size_t>(size_.width) * size_.height * 4);
    const uint32_t px = Pack(ColorBytes::Channel(clear.r), ColorBytes::Channel(clear.g),
                             ColorBytes::Channel(clear.b), ColorBytes::Channel(clear.a));
    uint8_t* d = pixels_.data();
    for (std::size_t i = 0; i < pixels_.size(); i += 4) {
        Store(d + i, px);
    }
}

Texture2D SoftwareRenderer::ReadPixels() const {
    Texture2D out;
    out.width = size_.width;
    out.height = size_.height;
    out.pixels = pixels_;
    return out;
}

Color SoftwareRenderer::GetPixel(int x, int y) const {
    if (x < 0 || y < 0 || x >= size_.width || y >= size_.height) {
        return Color::clear();
    }
    const uint8_t* p = &pixels_[(static_cast<std::size_t>(y) * size_.width + x) * 4];
    return Color::FromBytes(p[0], p[1], p[2], p[3]);
}

void SoftwareRenderer::DrawGeometry(const std::shared_ptr<const Texture2D>& texture,
                                    std::span<const Vertex> vertices, std::span<const int> indices) {
    const Texture2D* tex = texture.get();
    if (tex != nullptr && (tex->width <= 0 || tex->height <= 0 || !tex->Decode())) {
        return;
    }
    // Sampling stays inside the texels the vertices span, so a sprite never bleeds its neighbours
    // on the sheet into its edges.
    Texels texels{nullptr, 0, 0, 0, 0, 0};
    if (tex != nullptr && !vertices.empty()) {
        float u0 = std::numeric_limits<float>::max();
        float v0 = u0;
        float u1 = -u0;
        float v1 = -u0;
        for (const auto& v : vertices) {
            u0 = std::min(u0, v.uv.x);
            u1 = std::max(u1, v.uv.x);
            v0 = std::min(v0, v.uv.y);
            v1 = std::max(v1, v.uv.y);
        }
        auto first = [](float t, int n) {
            return std::clamp(static_cast<int>(std::floor(t * static_cast<float>(n) + 1e-3f)), 0, n - 1);
        };
        auto last = [](float t, int n) {
            return std::clamp(static_cast<int>(std::ceil(t * static_cast<float>(n) - 1e-3f)) - 1, 0, n - 1);
        };
        texels = {tex->pixels.data(),    static_cast<std::size_t>(tex->width) * 4,
                  first(u0, tex->width), first(v0, tex->height),
                  last(u1, tex->width),  last(v1, tex->height)};
        texels.x1 = std::max(texels.x1, texels.x0);
        texels.y1 = std::max(texels.y1, texels.y0);
    }
    const Target target{pixels_.data(), size_.width, size_.height, clipRect(), fastPaths_};
    int count = static_cast<int>(vertices.size());
    for (std::size_t i = 0; i + 2 < indices.size(); i += 3) {
        int a = indices[i];
        int b = indices[i + 1];
        int c = indices[i + 2];
        if (a < 0 || b < 0 || c < 0 || a >= count || b >= count || c >= count) {
            continue;
        }
        FillTriangle(target, vertices[a], vertices[b], vertices[c], tex, texels);
    }
}

}  // namespace tessel
