/*
 * Breaks quads, text blocks and shadows down into triangles for DrawGeometry. DrawText lays out
 * its spans and sends each piece through DrawQuad, with rasterised runs coming from a cache.
 * DrawShadow stretches a blurred mask of the shape as a quad, or builds a grid of fading vertices
 * when there is no usable mask. Both caches live across frames and are told of each frame's end in
 * EndFrame.
 */
#include "engine/render/Renderer.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Debug.h"
#include "engine/render/ShadowMaskCache.h"
#include "engine/render/TextRunCache.h"

namespace tessel {

namespace {

// Corners run top-left, top-right, bottom-right, bottom-left, so the two triangles share the
// diagonal from top-left to bottom-right.
constexpr std::array<int, 6> kQuadIndices = {0, 1, 2, 0, 2, 3};
// Steps of each shadow edge's fade; enough that the ramp shows no bands.
constexpr int kShadowSteps = 6;

float Length(Vector2 v) {
    return v.magnitude();
}

// The slope is zero at both ends, so a fade starts and stops without a visible crease; 0.25 gives
// about 0.16.
float SmoothStep(float t) {
    t = std::clamp(t, 0.0f, 1.0f);
    return t * t * (3 - 2 * t);
}

// Coverage across one axis of a blurred span [0, extent]: 0 far outside, 1 well inside.
float Fade(float s, float extent, float blur) {
    // Without blur the division below would be by zero. Both ends count as inside, so the two
    // samples left by FadeSamples are fully covered.
    if (blur <= 0) {
        return s >= 0 && s <= extent ? 1.0f : 0.0f;
    }
    // Each edge has its own ramp, 2 * blur wide and centred on the edge: with extent 100 and blur
    // 10, s = 0 gives 0.5 * 1. On a span narrower than the ramps they overlap and the peak stays
    // below 1: extent 10, blur 10, s = 5 gives about 0.71.
    return SmoothStep((s + blur) / (2 * blur)) * SmoothStep((extent - s + blur) / (2 * blur));
}

// Sample positions for both ramps; extent 100 and blur 6 give -6, -4 ... 6 and 94, 96 ... 106. The
// flat middle needs none.
std::vector<float> FadeSamples(float extent, float blur) {
    std::vector<float> out;
    for (float edge : {0.0f, extent}) {
        for (int k = 0; k <= kShadowSteps; ++k) {
            out.push_back(edge - blur + 2 * blur * static_cast<float>(k) / kShadowSteps);
        }
    }
    // The two ramps interleave when the blur exceeds half the extent, hence the sort. Near-equal
    // positions are dropped to avoid cells of no width; blur 0 leaves just 0 and extent.
    std::sort(out.begin(), out.end());
    out.erase(std::unique(out.begin(), out.end(), [](float a, float b) { return std::abs(a - b) < 1e-4f; }),
              out.end());
    return out;
}

}  // namespace

Renderer::Renderer()
    : textCache_(std::make_unique<TextRunCache>()), shadowMasks_(std::make_unique<ShadowMaskCache>()) {}

Renderer::~Renderer() = default;

void Renderer::SetFont(std::shared_ptr<Font> font) {
    // Runs rasterised with the former font must not be drawn again, and a later lack of a font is
    // to be logged anew.
    font_ = std::move(font);
    textCache_->Clear();
    missingFontLogged_ = false;
}

void Renderer::EndFrame() {
    Texture2D::FreeRetired();
    textCache_->EndFrame();
    shadowMasks_->EndFrame();
}

void Renderer::DrawQuad(const Quad& quad) {
    Rect src = quad.source;
    float tw = 1;
    float th = 1;
    if (quad.texture) {
        tw = static_cast<float>(std::max(quad.texture->width, 1));
        th = static_cast<float>(std::max(quad.texture->height, 1));
        // An empty source stands for the whole texture, which also keeps the divisions below away
        // from zero.
        if (src.width <= 0 || src.height <= 0) {
            src = Rect(0, 0, tw, th);
        }
        // Held at the size it is drawn at, from the corners' spacing over the texels they span.
        const float across = std::max((quad.corners[1] - quad.corners[0]).magnitude() / src.width,
                                      (quad.corners[3] - quad.corners[0]).magnitude() / src.height);
        quad.texture->DrawnAt(across);
    } else {
        src = Rect(0, 0, 1, 1);
    }
    Color c = quad.color;
    // Opacity goes into alpha alone, and the light of each corner below into the colour channels
    // alone.
    c.a *= quad.opacity;
    float u0 = src.x / tw;
    float v0 = src.y / th;
    float u1 = (src.x + src.width) / tw;
    float v1 = (src.y + src.height) / th;
    auto lit = [&](int corner) {
        const Color& l = quad.light[static_cast<std::size_t>(corner)];
        return Color(c.r * l.r, c.g * l.g, c.b * l.b, c.a);
    };
    std::array<Vertex, 4> v = {
        Vertex{quad.corners[0], lit(0), {u0, v0}}, Vertex{quad.corners[1], lit(1), {u1, v0}},
        Vertex{quad.corners[2], lit(2), {u1, v1}}, Vertex{quad.corners[3], lit(3), {u0, v1}}};
    DrawGeometry(quad.texture, v, kQuadIndices);
}

void Renderer::DrawText(const TextBlock& text) {
    if (!font_) {
        if (!missingFontLogged_) {
            Debug::LogError("Renderer: text drawn without a font; set one with SetFont");
            missingFontLogged_ = true;
        }
        return;
    }
    const auto& c = text.corners;
    // Frame pixels per local unit along the box's own axes, so rotation and scale carry over to
    // the text.
    Vector2 down = text.localSize.y > 0 ? (c[3] - c[0]) / text.localSize.y : Vector2{};
    Vector2 right = text.localSize.x > 0 ? (c[1] - c[0]) / text.localSize.x : Vector2{};
    // A box without width or height still gets both axes: the lacking one is the other turned by a
    // right angle, so down (0, 2) gives right (2, 0).
    if (right == Vector2{}) {
        right = Vector2{down.y, -down.x};
    }
    if (down == Vector2{}) {
        down = Vector2{-right.y, right.x};
    }
    float scale = Length(down) > 0 ? Length(down) : Length(right);
    if (scale <= 0 || text.fontSize <= 0) {
        return;
    }
    // Glyphs are rasterised at a whole pixel size. Font size 15 at scale 1.5 gives 22.5, rounded
    // to 23, and k = 23 / 15; dividing by k in toScreen brings the drawn height back to 22.5.
    int pixelSize = std::max(1, static_cast<int>(std::lround(text.fontSize * scale)));
    // Layout units are raster pixels; k converts them back to the rectangle's local units.
    float k = static_cast<float>(pixelSize) / text.fontSize;

    TextLayout::Settings settings;
    settings.boxSize = text.localSize * k;
    settings.pixelSize = pixelSize;
    settings.horizontal = text.horizontal;
    settings.vertical = text.vertical;
    settings.wrap = text.wrap;
    settings.overflow = text.overflow;
    settings.lineSpacing = text.lineSpacing;
    auto toScreen = [&](Vector2 p) { return c[0] + right * (p.x / k) + down * (p.y / k); };

    const auto pieces = TextLayout::Build(*font_, text.spans, settings);
    // The extent of the pieces is reported back on the block in local units; when layout yields no
    // pieces, the block's values stay as they were.
    if (!pieces.empty()) {
        float top = pieces.front().position.y;
        float bottom = top;
        float left = pieces.front().position.x;
        float right = left;
        for (const auto& piece : pieces) {
            top = std::min(top, piece.position.y);
            bottom = std::max(bottom, piece.position.y + piece.size.y);
            left = std::min(left, piece.position.x);
            right = std::max(right, piece.position.x + piece.size.x);
        }
        text.laidOutHeight = (bottom - top) / k;
        text.laidOut = Rect(left / k, top / k, (right - left) / k, (bottom - top) / k);
    }
    for (const auto& piece : pieces) {
        Quad q;
        Vector2 p = piece.position;
        Vector2 size = piece.size;
        q.opacity = text.opacity;
        if (piece.sprite) {
            q.texture = piece.sprite->texture;
            q.source = piece.sprite->rect;
            q.color = piece.color;
        } else {
            auto run = textCache_->Get(*font_, piece.text, piece.style, pixelSize);
            if (!run) {
                continue;
            }
            q.texture = run;
            q.color = piece.color;
            // The run's own texture size replaces the laid-out size, so one texel covers one
            // layout pixel.
            size = {static_cast<float>(run->width), static_cast<float>(run->height)};
        }
        // Without a texture DrawQuad would fill the piece's area with plain colour.
        if (!q.texture) {
            continue;
        }
        q.corners = {toScreen(p), toScreen(p + Vector2{size.x, 0}), toScreen(p + size),
                     toScreen(p + Vector2{0, size.y})};
        DrawQuad(q);
    }
}

void Renderer::DrawShadow(const Shadow& shadow) {
    const auto& c = shadow.corners;
    float width = Length(c[1] - c[0]);
    float height = Length(c[3] - c[0]);
    // The sides are divisors further down, so a collapsed rectangle must leave here.
    if (width <= 0 || height <= 0 || shadow.color.a <= 0) {
        return;
    }
    float blur = std::max(shadow.blur, 0.0f);
    if (shadow.shape && shadow.shape->width > 0 && shadow.shape->height > 0) {
        Rect src = shadow.shapeSource;
        if (src.width <= 0 || src.height <= 0) {
            src =
                Rect(0, 0, static_cast<float>(shadow.shape->width), static_cast<float>(shadow.shape->height));
        }
        // In the pixels the shape is held at.
        const float sx =
            static_cast<float>(shadow.shape->pixelWidth()) / static_cast<float>(shadow.shape->width);
        const float sy =
            static_cast<float>(shadow.shape->pixelHeight()) / static_cast<float>(shadow.shape->height);
        src = Rect(src.x * sx, src.y * sy, src.width * sx, src.height * sy);
        // Frame-pixel steps for one held pixel of the shape along each side.
        Vector2 texelX = (c[1] - c[0]) / src.width;
        Vector2 texelY = (c[3] - c[0]) / src.height;
        float pixelsPerTexel = std::max(Length(texelY), 1e-6f);
        // Three box passes of half the blur reach about as far as the rectangle's fade.
        float texels = blur / 2 / pixelsPerTexel;
        // A shape blurred over more than its own size leaves no trace of its outline, and its mask
        // would grow with the blur (without bound as a scale animation nears zero): the
        // rectangle's fade below stands in for it.
        ShadowMaskCache::Mask mask;
        if (texels <= std::max(src.width, src.height)) {
            // The radius is in held pixels: a blur of 12 at 2 frame pixels each gives 3. It is at
            // least 1, so a masked shadow is a little soft even with no blur.
            mask = shadowMasks_->Get(shadow.shape, src, std::max(1, static_cast<int>(std::lround(texels))));
        }
        if (mask.texture) {
            auto pad = static_cast<float>(mask.padding);
            Quad q;
            q.texture = mask.texture;
            q.color = shadow.color;
            // The mask is larger than the shape by its padding on each side. Moving the corners
            // out by as much keeps the shape's outline in place: padding 9 at 2 frame pixels each
            // moves each side out by 18.
            q.corners = {c[0] - texelX * pad - texelY * pad, c[1] + texelX * pad - texelY * pad,
                         c[2] + texelX * pad + texelY * pad, c[3] - texelX * pad + texelY * pad};
            DrawQuad(q);
            return;
        }
    }
    // Unit vectors along the sides, so the samples below are distances in frame pixels and a
    // rotated rectangle fades along its own axes.
    Vector2 right = (c[1] - c[0]) / width;
    Vector2 down = (c[3] - c[0]) / height;
    auto xs = FadeSamples(width, blur);
    auto ys = FadeSamples(height, blur);
    std::vector<Vertex> vertices;
    vertices.reserve(xs.size() * ys.size());
    for (float y : ys) {
        for (float x : xs) {
            Color col = shadow.color;
            // The product of both axes rounds the corners off: on a wide enough rectangle an edge
            // has half the alpha and a corner a quarter.
            col.a *= Fade(x, width, blur) * Fade(y, height, blur);
            vertices.push_back({c[0] + right * x + down * y, col, {}});
        }
    }
    // Vertices lie row by row, so the one below a is a + stride. With 14 samples across, the first
    // cell of the second row is 14, 15, 29 and 14, 29, 28.
    std::vector<int> indices;
    int stride = static_cast<int>(xs.size());
    for (int j = 0; j + 1 < static_cast<int>(ys.size()); ++j) {
        for (int i = 0; i + 1 < stride; ++i) {
            int a = j * stride + i;
            indices.insert(indices.end(), {a, a + 1, a + stride + 1, a, a + stride + 1, a + stride});
        }
    }
    DrawGeometry(nullptr, vertices, indices);
}

}  // namespace tessel
