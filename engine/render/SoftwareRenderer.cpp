/*
 * Rasterises triangles on the CPU into an RGBA buffer, but only when the picture is needed.
 * DrawGeometry copies triangles into a queue; DrawQueued, run by Finish, EndFrame and the calls
 * that read pixels, fills them in order, on several threads when there is enough to cover. In
 * retained mode each shape is also reported to damage_, and the frame's first drawing clears and
 * redraws only the boxes that damage_ returns. Textures used by queued triangles are held until
 * they are drawn, because the triangles point straight at their texels.
 */
#include "engine/render/SoftwareRenderer.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <limits>
#include <thread>

#include "engine/render/BandWorkers.h"
#include "engine/render/ColorBytes.h"
#include "engine/render/SpanShading.h"

namespace tessel {

namespace {

// Corners are snapped to 1/256 of a pixel, so 1.5 becomes 384. Whole numbers make the edge tests
// exact, which the sharing of edges between triangles depends on.
constexpr int kSubpixelBits = 8;
constexpr int64_t kOne = 1 << kSubpixelBits;
// 2^20 pixels are 2^28 steps, so differences stay within 2^29 and their products within 2^58,
// which leaves room in 64 bits.
constexpr float kLimit = 1 << 20;  // keeps fixed-point products far from overflow
struct FixedPoint {
    int64_t x, y;
};

// Infinities and NaN become 0 before the clamp, which would let a NaN through to lround.
FixedPoint ToFixed(Vector2 p) {
    auto f = [](float v) {
        if (!std::isfinite(v)) {
            v = 0;
        }
        return static_cast<int64_t>(std::lround(std::clamp(v, -kLimit, kLimit) * kOne));
    };
    return {f(p.x), f(p.y)};
}

// Twice the signed area of a, b, p. For a (0, 0), b (256, 0) and p (0, 256) it is 65536; it is
// zero when p lies on the line through a and b.
int64_t Edge(FixedPoint a, FixedPoint b, FixedPoint p) {
    return (b.x - a.x) * (p.y - a.y) - (b.y - a.y) * (p.x - a.x);
}

// Of the two directions of an edge exactly one counts, so a pixel centre on an edge shared by two
// triangles is filled by one of them.
bool OwnsEdge(FixedPoint a, FixedPoint b) {
    // With the positive winding FillTriangle sets up, these are the top and the left edges of a
    // triangle.
    return a.y == b.y ? b.x > a.x : b.y < a.y;
}

// Division in C++ rounds towards zero, this rounds down: -7 over 2 gives -4, not -3.
int64_t FloorDiv(int64_t a, int64_t b) {  // b > 0
    return a >= 0 ? a / b : -((-a + b - 1) / b);
}

// Copying bytes needs no aligned pointer, and on a little-endian machine the lowest byte of v, the
// red one, comes first.
[[gnu::always_inline]] inline void Store(uint8_t* p, uint32_t v) {
    std::memcpy(p, &v, 4);
}

// Rows of the frame are dealt to the threads drawing it in stripes this high, in turn.
constexpr int kStripeRows = 8;
// Frames that cover fewer pixels than this are drawn by the calling thread alone.
constexpr double kSharedArea = 1 << 16;

}  // namespace

// A triangle waiting to be drawn, with what it is drawn with.
struct SoftwareRenderer::Triangle {
    // The vertices, clip and fastPaths_ setting are copies taken when the triangle is queued, so
    // later changes by the caller do not reach it. The texture and texel pointers own nothing;
    // held_ keeps their texture alive.
    Vertex v[3];
    const Texture2D* texture;
    int textureWidth, textureHeight;  // of its pixels when queued
    SpanShading::Texels texels;
    std::optional<Rect> clip;
    bool fast;
};

namespace {

struct Target {
    uint8_t* pixels;
    int width, height;
};

// Draws the triangle's rows in the stripes of band (of bands), within the region.
template <typename Triangle>
void FillTriangle(const Target& target, const Triangle& t, int band, int bands,
                  const FrameDamage::Box& region) {
    // Snaps the corners, narrows their bounding box by the frame, clip and region, then solves for
    // the covered run of pixels in each row instead of testing every pixel.
    const Renderer::Vertex* v[3] = {&t.v[0], &t.v[1], &t.v[2]};
    FixedPoint p[3] = {ToFixed(t.v[0].position), ToFixed(t.v[1].position), ToFixed(t.v[2].position)};
    int64_t area = Edge(p[0], p[1], p[2]);
    // A triangle without area covers nothing, and the planes below divide by the area.
    if (area == 0) {
        return;
    }
    // Swapping two corners flips the sign, so inside means positive for either winding. The
    // vertices are swapped with the points to keep colours and texture coordinates at their own
    // corners.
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
    // Pixel x has its centre at x * 256 + 128. For a right end at 5.0, (1280 - 128) >> 8 gives 4,
    // the last centre being 4.5. The shift rounds down, so the left and top bounds may start a
    // pixel early; the edge tests remove it.
    int x1 = static_cast<int>(std::min<int64_t>(target.width - 1, (maxX - kOne / 2) >> kSubpixelBits));
    int y0 = static_cast<int>(std::max<int64_t>(0, (minY - kOne / 2) >> kSubpixelBits));
    int y1 = static_cast<int>(std::min<int64_t>(target.height - 1, (maxY - kOne / 2) >> kSubpixelBits));
    if (const auto& clip = t.clip) {
        // Pixels whose centres fall inside the clip rectangle.
        x0 = std::max(x0, static_cast<int>(std::ceil(clip->x - 0.5f)));
        y0 = std::max(y0, static_cast<int>(std::ceil(clip->y - 0.5f)));
        // The far sides are exclusive: a clip from 10, 5 wide, keeps pixels 10 to 14, and a centre
        // exactly on the border of two adjoining clips belongs to one of them.
        x1 = std::min(x1, static_cast<int>(std::ceil(clip->x + clip->width - 0.5f)) - 1);
        y1 = std::min(y1, static_cast<int>(std::ceil(clip->y + clip->height - 0.5f)) - 1);
    }
    // The region's far sides are exclusive as well. In a retained frame the pixels outside the
    // regions were not cleared and still show the last picture, so they must not be drawn on.
    x0 = std::max(x0, region.x0);
    y0 = std::max(y0, region.y0);
    x1 = std::min(x1, region.x1 - 1);
    y1 = std::min(y1, region.y1 - 1);
    if (x0 > x1 || y0 > y1) {
        return;
    }
    // Each edge function at the first pixel's centre, and its change a pixel right and a row down.
    const FixedPoint e[3][2] = {{p[1], p[2]}, {p[2], p[0]}, {p[0], p[1]}};
    const FixedPoint corner{static_cast<int64_t>(x0) * kOne + kOne / 2,
                            static_cast<int64_t>(y0) * kOne + kOne / 2};
    int64_t w0[3], w[3], stepX[3], stepY[3], least[3];
    for (int k = 0; k < 3; ++k) {
        // Edge k lies opposite corner k, so its value over the area is the weight of that corner,
        // and the order of e has to match that of v.
        w0[k] = Edge(e[k][0], e[k][1], corner);
        stepX[k] = -(e[k][1].y - e[k][0].y) * kOne;
        stepY[k] = (e[k][1].x - e[k][0].x) * kOne;
        // In whole numbers, above zero is the same as at least 1, so both kinds of edge become one
        // comparison.
        least[k] = OwnsEdge(e[k][0], e[k][1]) ? 0 : 1;
    }
    // Barycentric weights are the edge functions over the area, so every attribute is a plane.
    auto plane = [&](auto value) {
        // The result holds the value at the first pixel's centre and its change per pixel and per
        // row, each a sum over the corners weighted by their edge functions.
        SpanShading::Plane out;
        for (int k = 0; k < 3; ++k) {
            const double a = value(*v[k]) / static_cast<double>(area);
            out.at += a * static_cast<double>(w0[k]);
            out.dx += a * static_cast<double>(stepX[k]);
            out.dy += a * static_cast<double>(stepY[k]);
        }
        return out;
    };
    SpanShading::Source source;
    // One colour for the whole triangle is used as given; interpolating it would add rounding noise.
    source.flat = v[0]->color == v[1]->color && v[0]->color == v[2]->color;
    source.color = v[0]->color;
    if (!source.flat) {
        source.rgba[0] = plane([](const Renderer::Vertex& x) { return x.color.r; });
        source.rgba[1] = plane([](const Renderer::Vertex& x) { return x.color.g; });
        source.rgba[2] = plane([](const Renderer::Vertex& x) { return x.color.b; });
        source.rgba[3] = plane([](const Renderer::Vertex& x) { return x.color.a; });
    }
    if (t.texture != nullptr) {
        source.texels = &t.texels;
        const double tw = t.textureWidth;
        const double th = t.textureHeight;
        // Half a texel is taken off because texel centres lie at halves: u 0.5 on 4 texels gives
        // 1.5, midway between texels 1 and 2.
        source.tx = plane([&](const Renderer::Vertex& x) { return x.uv.x * tw - 0.5; });
        source.ty = plane([&](const Renderer::Vertex& x) { return x.uv.y * th - 0.5; });
    }
    const SpanShading shading(source, t.fast, x1 - x0 + 1, y1 - y0 + 1);
    const auto stride = static_cast<std::size_t>(target.width) * 4;
    for (int y = y0; y <= y1; ++y) {
        // With two bands, rows 0 to 7 go to band 0, rows 8 to 15 to band 1, and so on. A foreign
        // stripe is skipped whole: from row 3, y is set to 7 and the loop's step makes it 8.
        if ((y / kStripeRows) % bands != band) {
            y = (y / kStripeRows + 1) * kStripeRows - 1;
            continue;
        }
        // Computed from the first row each time instead of added up, since skipped stripes would
        // break a running sum.
        for (int k = 0; k < 3; ++k) {
            w[k] = w0[k] + stepY[k] * (y - y0);
        }
        // The row's pixels where all three edge functions pass, found from their steps.
        int64_t from = 0;
        int64_t to = x1 - x0;
        for (int k = 0; k < 3 && from <= to; ++k) {
            const int64_t need = least[k] - w[k];  // stepX * i must reach this
            // The edge runs along the row, so the whole row passes or fails; -1 leaves the span
            // empty.
            if (stepX[k] == 0) {
                to = need > 0 ? -1 : to;
            } else if (stepX[k] > 0) {
                // Rounds up the quotient: needing 700 with steps of 256 starts at pixel 3, as 768
                // is the first to reach it.
                from = std::max(from, -FloorDiv(-need, stepX[k]));
            } else {
                // Here the value falls: needing -700 with steps of -256 ends at pixel 2, since
                // -768 would be too low.
                to = std::min(to, FloorDiv(-need, -stepX[k]));
            }
        }
        if (from <= to) {
            // The last two arguments are offsets from the first pixel and row, where the planes
            // have their origin.
            shading.Shade(target.pixels + static_cast<std::size_t>(y) * stride, x0 + static_cast<int>(from),
                          x0 + static_cast<int>(to), static_cast<int>(from), y - y0);
        }
    }
}

}  // namespace

// hardware_concurrency may return 0 when the count is unknown; the clamp makes that one thread,
// and uses four at most.
SoftwareRenderer::SoftwareRenderer(Size size)
    : size_(size), threads_(static_cast<int>(std::clamp(std::thread::hardware_concurrency(), 1u, 4u))) {
    size_.width = std::max(size_.width, 0);
    size_.height = std::max(size_.height, 0);
    pixels_.assign(static_cast<std::size_t>(size_.width) * size_.height * 4, 0);
}

// Defined below Triangle because destroying the queue needs the complete type.
SoftwareRenderer::~SoftwareRenderer() = default;

void SoftwareRenderer::BeginFrame(int width, int height, Color clear) {
    // The clear covers whatever was still to be drawn.
    queued_.clear();
    held_.clear();
    queuedArea_ = 0;
    size_ = {std::max(width, 0), std::max(height, 0)};
    SetFrameSize(size_);
    SetClipRect(std::nullopt);
    // At an unchanged size this leaves the old pixels alone, which retained mode builds on.
    pixels_.resize(static_cast<std::size_t>(size_.width) * size_.height * 4);
    // Red goes into the lowest byte: the bytes 255, 0, 0, 255 pack into 0xFF0000FF.
    clear_ = uint32_t{ColorBytes::Channel(clear.r)} | uint32_t{ColorBytes::Channel(clear.g)} << 8 |
             uint32_t{ColorBytes::Channel(clear.b)} << 16 | uint32_t{ColorBytes::Channel(clear.a)} << 24;
    if (retained_) {
        // Cleared where the frame turns out to differ from the last one.
        damage_.Begin(size_.width, size_.height, clear_);
        frameOpen_ = true;
        return;
    }
    uint8_t* d = pixels_.data();
    for (std::size_t i = 0; i < pixels_.size(); i += 4) {
        Store(d + i, clear_);
    }
}

void SoftwareRenderer::SetRetained(bool on) {
    // Comes first because an open frame still needs its damage boxes and its clear, and frameOpen_
    // is reset below.
    DrawQueued();
    retained_ = on;
    frameOpen_ = false;
    damage_.DamageAll();
}

uint64_t SoftwareRenderer::SerialOf(const std::shared_ptr<const Texture2D>& texture) {
    if (!texture) {
        return 0;
    }
    auto it = serials_.find(texture.get());
    // A texture made at the address of a destroyed one fails this test and gets a new serial, so
    // it is not mistaken for the old picture. 0 stands for no texture.
    if (it != serials_.end() && it->second.owner.lock() == texture) {
        return it->second.serial;
    }
    serials_[texture.get()] = {texture, ++lastSerial_};
    return lastSerial_;
}

void SoftwareRenderer::Finish() {
    DrawQueued();
}

void SoftwareRenderer::EndFrame() {
    // Drawing also empties held_, so a texture kept alive only by the queue has expired by the
    // time the serials are swept.
    DrawQueued();
    for (auto it = serials_.begin(); it != serials_.end();) {
        it = it->second.owner.expired() ? serials_.erase(it) : std::next(it);
    }
    Renderer::EndFrame();
}

void SoftwareRenderer::SetThreads(int threads) {
    DrawQueued();
    threads_ = std::max(threads, 1);
    // The workers were made for the old count; the next drawing large enough to share makes new
    // ones.
    workers_.reset();
}

void SoftwareRenderer::DrawQueued() const {
    const FrameDamage::Box whole{0, 0, size_.width, size_.height};
    std::vector<FrameDamage::Box> regions;
    bool clear = false;
    // The first drawing of a retained frame. It goes ahead even with an empty queue, as shapes of
    // the last frame may have to be cleared away.
    if (frameOpen_) {
        frameOpen_ = false;
        regions = damage_.Finish();
        clear = true;
    } else if (queued_.empty()) {
        return;
    } else {
        // Either the frame is not retained or part of it was drawn already, for instance by
        // ReadPixels. The clear is done by then, so new triangles go on top, anywhere in the
        // frame.
        regions = {whole};
    }
    long long regionArea = 0;
    for (const auto& r : regions) {
        regionArea += r.area();
    }
    const Target target{pixels_.data(), size_.width, size_.height};
    const auto stride = static_cast<std::size_t>(size_.width) * 4;
    // Each band goes through the regions and the whole queue but writes only its own stripes. The
    // threads thus need no locks, and triangles cover each pixel in the order they were queued.
    const BandWorkers::Job job = [&](int band, int bands) {
        for (const FrameDamage::Box& region : regions) {
            for (int y = region.y0; clear && y < region.y1; ++y) {
                if ((y / kStripeRows) % bands == band) {
                    uint8_t* row = pixels_.data() + static_cast<std::size_t>(y) * stride;
                    for (int x = region.x0; x < region.x1; ++x) {
                        Store(row + static_cast<std::size_t>(x) * 4, clear_);
                    }
                }
            }
            for (const Triangle& t : queued_) {
                FillTriangle(target, t, band, bands, region);
            }
        }
    };
    // The smaller of the two areas decides: a full queue over one damaged box of 100 by 100 counts
    // as 10000 pixels, under the limit of 65536, and is drawn by the calling thread.
    if (threads_ > 1 && std::min<double>(queuedArea_, static_cast<double>(regionArea)) >= kSharedArea) {
        if (!workers_) {
            workers_ = std::make_unique<BandWorkers>(threads_);
        }
        // The job refers to local variables and to the queue cleared below, so all bands must be
        // done when Run returns.
        workers_->Run(threads_, job);
    } else {
        job(0, 1);
    }
    queued_.clear();
    held_.clear();
    queuedArea_ = 0;
}

void SoftwareRenderer::AddDamageShape(uint64_t texture, std::span<const Vertex> vertices,
                                      std::span<const int> indices) {
    // FNV-1a over whole words: quick, and a changed shape changes it with near certainty.
    uint64_t key = 14695981039346656037ull;
    auto fold = [&key](const void* data, std::size_t size) {
        const auto* bytes = static_cast<const unsigned char*>(data);
        // A last word of fewer than 8 bytes is filled up with zeros, so 12 bytes fold as one full
        // word and one half empty.
        for (std::size_t at = 0; at < size; at += 8) {
            uint64_t word = 0;
            std::memcpy(&word, bytes + at, std::min<std::size_t>(8, size - at));
            key = (key ^ word) * 1099511628211ull;
        }
    };
    // Everything that decides how the shape looks goes into the key: texture serial, vertices,
    // indices, clip and fastPaths_. Any new state that affects the drawing has to be folded in
    // too, or a changed shape would pass for the same.
    fold(&texture, sizeof texture);
    fold(vertices.data(), vertices.size_bytes());
    fold(indices.data(), indices.size_bytes());
    const Rect clip = clipRect().value_or(Rect(-1, -1, -1, -1));
    fold(&clip, sizeof clip);
    const int fast = fastPaths_ ? 1 : 0;
    fold(&fast, sizeof fast);
    float minX = std::numeric_limits<float>::max();
    float minY = minX;
    float maxX = -minX;
    float maxY = -minX;
    for (const auto& v : vertices) {
        minX = std::min(minX, v.position.x);
        maxX = std::max(maxX, v.position.x);
        minY = std::min(minY, v.position.y);
        maxY = std::max(maxY, v.position.y);
    }
    // The clamp keeps the conversion to int in range. The far sides of the box are exclusive:
    // corners from 2.3 to 5.0 give 1 to 6, which is pixels 1 to 5.
    auto pixel = [](float v) { return static_cast<int>(std::clamp(v, -kLimit, kLimit)); };
    // A pixel beyond the corners either way: the fill goes by pixel centres, with rounding.
    FrameDamage::Box box{pixel(std::floor(minX)) - 1, pixel(std::floor(minY)) - 1, pixel(std::ceil(maxX)) + 1,
                         pixel(std::ceil(maxY)) + 1};
    // The clip is rounded outward, so the box still covers each pixel the fill may reach.
    if (const auto& c = clipRect()) {
        box.x0 = std::max(box.x0, pixel(std::floor(c->x)));
        box.y0 = std::max(box.y0, pixel(std::floor(c->y)));
        box.x1 = std::min(box.x1, pixel(std::ceil(c->x + c->width)));
        box.y1 = std::min(box.y1, pixel(std::ceil(c->y + c->height)));
    }
    damage_.Add(key, box);
}

Texture2D SoftwareRenderer::ReadPixels() const {
    DrawQueued();
    Texture2D out;
    out.width = size_.width;
    out.height = size_.height;
    out.pixels = pixels_;
    return out;
}

// A view of the renderer's own pixels, not a copy: later drawing changes them, and a BeginFrame
// with another size may move them.
std::span<const uint8_t> SoftwareRenderer::Buffer() const {
    DrawQueued();
    return pixels_;
}

Color SoftwareRenderer::GetPixel(int x, int y) const {
    // Outside the frame the answer is the clear colour constant, and the queue is left undrawn.
    if (x < 0 || y < 0 || x >= size_.width || y >= size_.height) {
        return Color::clear();
    }
    DrawQueued();
    const uint8_t* p = &pixels_[(static_cast<std::size_t>(y) * size_.width + x) * 4];
    return Color::FromBytes(p[0], p[1], p[2], p[3]);
}

void SoftwareRenderer::DrawGeometry(const std::shared_ptr<const Texture2D>& texture,
                                    std::span<const Vertex> vertices, std::span<const int> indices) {
    const Texture2D* tex = texture.get();
    // Decoding comes before anything is queued, since the texel pointer and sizes below are taken
    // from the decoded pixels. When it fails, nothing is drawn.
    if (tex != nullptr && (tex->width <= 0 || tex->height <= 0 || !tex->Decode())) {
        return;
    }
    // Sampling stays inside the texels the vertices span, so a sprite never bleeds its neighbours
    // on the sheet into its edges.
    SpanShading::Texels texels;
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
        // The small tolerance absorbs rounding in the coordinates. On 64 texels, u from 0.25 to
        // 0.5 gives first 16 and last 31, and a start of 15.9999 still gives 16.
        auto first = [](float t, int n) {
            return std::clamp(static_cast<int>(std::floor(t * static_cast<float>(n) + 1e-3f)), 0, n - 1);
        };
        auto last = [](float t, int n) {
            return std::clamp(static_cast<int>(std::ceil(t * static_cast<float>(n) - 1e-3f)) - 1, 0, n - 1);
        };
        const int tw = tex->pixelWidth();
        const int th = tex->pixelHeight();
        texels = {tex->pixels.data(), static_cast<std::size_t>(tw) * 4,
                  first(u0, tw),      first(v0, th),
                  last(u1, tw),       last(v1, th)};
        // When all vertices share one coordinate, last falls one short of first: 16 and 15 for u
        // 0.25 on 64 texels. Raising it leaves the one texel to sample.
        texels.x1 = std::max(texels.x1, texels.x0);
        texels.y1 = std::max(texels.y1, texels.y0);
    }
    const std::size_t before = queued_.size();
    const int count = static_cast<int>(vertices.size());
    // Reported once per call, as one shape, however many triangles it has.
    if (retained_ && !vertices.empty()) {
        AddDamageShape(SerialOf(texture), vertices, indices);
    }
    for (std::size_t i = 0; i + 2 < indices.size(); i += 3) {
        const int a = indices[i];
        const int b = indices[i + 1];
        const int c = indices[i + 2];
        // An index out of range drops only its own triangle. One or two indices left over at the
        // end are ignored by the loop.
        if (a < 0 || b < 0 || c < 0 || a >= count || b >= count || c >= count) {
            continue;
        }
        queued_.push_back({{vertices[a], vertices[b], vertices[c]},
                           tex,
                           tex != nullptr ? tex->pixelWidth() : 0,
                           tex != nullptr ? tex->pixelHeight() : 0,
                           texels,
                           clipRect(),
                           fastPaths_});
        // The box's area, to tell whether the frame is worth sharing out.
        const auto& v = queued_.back().v;
        const float w = std::max({v[0].position.x, v[1].position.x, v[2].position.x}) -
                        std::min({v[0].position.x, v[1].position.x, v[2].position.x});
        const float h = std::max({v[0].position.y, v[1].position.y, v[2].position.y}) -
                        std::min({v[0].position.y, v[1].position.y, v[2].position.y});
        // Boxes overstate the area: a 200 by 100 rectangle of two triangles counts 40000. The cap
        // keeps one huge triangle from counting more than the frame.
        queuedArea_ +=
            std::min<double>(static_cast<double>(w) * h, static_cast<double>(size_.width) * size_.height);
    }
    if (tex != nullptr && queued_.size() > before) {
        held_.push_back(texture);  // alive until drawn
    }
}

}  // namespace tessel
