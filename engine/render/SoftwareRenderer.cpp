#include "engine/render/SoftwareRenderer.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/render/ColorBytes.h"

namespace tessel {

namespace {

constexpr int kSubpixelBits = 8;
constexpr int64_t kOne = 1 << kSubpixelBits;
constexpr float kLimit = 1 << 20;  // keeps fixed-point products far from overflow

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
    const uint8_t px[4] = {ColorBytes::Channel(clear.r), ColorBytes::Channel(clear.g),
                           ColorBytes::Channel(clear.b), ColorBytes::Channel(clear.a)};
    for (std::size_t i = 0; i < pixels_.size(); i += 4) {
        std::copy(px, px + 4, pixels_.begin() + static_cast<std::ptrdiff_t>(i));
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
    if (tex != nullptr && (tex->width <= 0 || tex->height <= 0 ||
                           tex->pixels.size() < static_cast<std::size_t>(tex->width) * tex->height * 4)) {
        return;
    }
    // Sampling stays inside the texels the vertices span, so a sprite never bleeds its neighbours
    // on the sheet into its edges.
    Region region{0, 0, 0, 0};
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
        region = {first(u0, tex->width), first(v0, tex->height), last(u1, tex->width), last(v1, tex->height)};
        region.x1 = std::max(region.x1, region.x0);
        region.y1 = std::max(region.y1, region.y0);
    }
    int count = static_cast<int>(vertices.size());
    for (std::size_t i = 0; i + 2 < indices.size(); i += 3) {
        int a = indices[i];
        int b = indices[i + 1];
        int c = indices[i + 2];
        if (a < 0 || b < 0 || c < 0 || a >= count || b >= count || c >= count) {
            continue;
        }
        FillTriangle(vertices[a], vertices[b], vertices[c], tex, region);
    }
}

void SoftwareRenderer::FillTriangle(const Vertex& va, const Vertex& vb, const Vertex& vc,
                                    const Texture2D* texture, const Region& region) {
    const Vertex* v[3] = {&va, &vb, &vc};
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
    int x1 = static_cast<int>(std::min<int64_t>(size_.width - 1, (maxX - kOne / 2) >> kSubpixelBits));
    int y0 = static_cast<int>(std::max<int64_t>(0, (minY - kOne / 2) >> kSubpixelBits));
    int y1 = static_cast<int>(std::min<int64_t>(size_.height - 1, (maxY - kOne / 2) >> kSubpixelBits));
    if (const auto& clip = clipRect()) {
        // Pixels whose centres fall inside the clip rectangle.
        x0 = std::max(x0, static_cast<int>(std::ceil(clip->x - 0.5f)));
        y0 = std::max(y0, static_cast<int>(std::ceil(clip->y - 0.5f)));
        x1 = std::min(x1, static_cast<int>(std::ceil(clip->x + clip->width - 0.5f)) - 1);
        y1 = std::min(y1, static_cast<int>(std::ceil(clip->y + clip->height - 0.5f)) - 1);
    }
    if (x0 > x1 || y0 > y1) {
        return;
    }
    const FixedPoint e[3][2] = {{p[1], p[2]}, {p[2], p[0]}, {p[0], p[1]}};
    bool owns[3];
    for (int k = 0; k < 3; ++k) {
        owns[k] = OwnsEdge(e[k][0], e[k][1]);
    }
    const float inv = 1.0f / static_cast<float>(area);
    // One colour for the whole triangle is used as given; interpolating it would add rounding noise.
    const bool flat = v[0]->color == v[1]->color && v[0]->color == v[2]->color;
    for (int y = y0; y <= y1; ++y) {
        FixedPoint centre{static_cast<int64_t>(x0) * kOne + kOne / 2,
                          static_cast<int64_t>(y) * kOne + kOne / 2};
        int64_t w[3];
        int64_t step[3];
        for (int k = 0; k < 3; ++k) {
            w[k] = Edge(e[k][0], e[k][1], centre);
            step[k] = -(e[k][1].y - e[k][0].y) * kOne;
        }
        for (int x = x0; x <= x1; ++x) {
            bool inside = true;
            for (int k = 0; k < 3 && inside; ++k) {
                inside = w[k] > 0 || (w[k] == 0 && owns[k]);
            }
            if (inside) {
                float b0 = static_cast<float>(w[0]) * inv;
                float b1 = static_cast<float>(w[1]) * inv;
                float b2 = 1.0f - b0 - b1;
                const Color& c0 = v[0]->color;
                const Color& c1 = v[1]->color;
                const Color& c2 = v[2]->color;
                Texel src{c0.r, c0.g, c0.b, c0.a};
                if (!flat) {
                    src = {c0.r * b0 + c1.r * b1 + c2.r * b2, c0.g * b0 + c1.g * b1 + c2.g * b2,
                           c0.b * b0 + c1.b * b1 + c2.b * b2, c0.a * b0 + c1.a * b1 + c2.a * b2};
                }
                if (texture != nullptr) {
                    Vector2 uv = v[0]->uv * b0 + v[1]->uv * b1 + v[2]->uv * b2;
                    Texel t = Sample(*texture, region, uv);
                    src = {src.r * t.r, src.g * t.g, src.b * t.b, src.a * t.a};
                }
                Blend(x, y, src);
            }
            for (int k = 0; k < 3; ++k) {
                w[k] += step[k];
            }
        }
    }
}

SoftwareRenderer::Texel SoftwareRenderer::Sample(const Texture2D& texture, const Region& region,
                                                 Vector2 uv) const {
    float tx = std::clamp(uv.x * static_cast<float>(texture.width) - 0.5f, static_cast<float>(region.x0),
                          static_cast<float>(region.x1));
    float ty = std::clamp(uv.y * static_cast<float>(texture.height) - 0.5f, static_cast<float>(region.y0),
                          static_cast<float>(region.y1));
    int ix = static_cast<int>(std::floor(tx));
    int iy = static_cast<int>(std::floor(ty));
    float fx = tx - static_cast<float>(ix);
    float fy = ty - static_cast<float>(iy);
    int ix1 = std::min(ix + 1, region.x1);
    int iy1 = std::min(iy + 1, region.y1);
    // Premultiplied while filtering, so transparent texels do not darken the edges they border.
    float acc[4] = {0, 0, 0, 0};
    auto add = [&](int sx, int sy, float weight) {
        if (weight <= 0) {
            return;
        }
        const uint8_t* px = &texture.pixels[(static_cast<std::size_t>(sy) * texture.width + sx) * 4];
        float a = px[3] / 255.0f * weight;
        acc[0] += px[0] / 255.0f * a;
        acc[1] += px[1] / 255.0f * a;
        acc[2] += px[2] / 255.0f * a;
        acc[3] += a;
    };
    add(ix, iy, (1 - fx) * (1 - fy));
    add(ix1, iy, fx * (1 - fy));
    add(ix, iy1, (1 - fx) * fy);
    add(ix1, iy1, fx * fy);
    if (acc[3] <= 0) {
        return {0, 0, 0, 0};
    }
    return {acc[0] / acc[3], acc[1] / acc[3], acc[2] / acc[3], acc[3]};
}

void SoftwareRenderer::Blend(int x, int y, Texel src) {
    float sa = std::clamp(src.a, 0.0f, 1.0f);
    if (sa <= 0) {
        return;
    }
    uint8_t* d = &pixels_[(static_cast<std::size_t>(y) * size_.width + x) * 4];
    auto mix = [&](float s, uint8_t dst) { return ColorBytes::Channel(s * sa + dst / 255.0f * (1 - sa)); };
    d[0] = mix(src.r, d[0]);
    d[1] = mix(src.g, d[1]);
    d[2] = mix(src.b, d[2]);
    d[3] = ColorBytes::Channel(sa + d[3] / 255.0f * (1 - sa));
}

}  // namespace tessel
