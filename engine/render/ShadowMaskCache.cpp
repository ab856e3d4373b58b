/*
 * Cuts the alpha out of a texture region and turns it into a blurred mask, reusing work at two
 * levels. Get first looks in masks_ for the same texture, texel box and radius; on a miss it
 * copies the alpha, and ShapeOf looks in shapes_ for equal content, blurring only when that fails
 * too. Entries in masks_ own the shapes while shapes_ refers to them weakly, so a shape goes with
 * its last entry. EndFrame belongs at the end of every frame, since it moves the clock by which
 * masks grow old.
 */
#include "engine/render/ShadowMaskCache.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/render/ColorBytes.h"

namespace tessel {

namespace {

// A mask last asked for in frame 10 survives the ends of frames 10 to 39 and is dropped at the end
// of frame 40.
constexpr long kFramesKept = 30;
// Three box passes come close to a Gaussian; together they reach three box radii.
constexpr int kPasses = 3;

// One box pass along rows (step 1) or columns (step width) of a float grid.
void BoxPass(std::vector<float>& grid, int width, int height, int radius, bool alongRows) {
    // Keeps a running sum of the 2 * radius + 1 texels around the current one, so the cost per
    // texel does not grow with the radius. Texels beyond the grid count as zero.
    int lines = alongRows ? height : width;
    int length = alongRows ? width : height;
    std::vector<float> line(static_cast<std::size_t>(length));
    float scale = 1.0f / static_cast<float>(2 * radius + 1);
    for (int l = 0; l < lines; ++l) {
        auto at = [&](int i) -> float& {
            return alongRows ? grid[static_cast<std::size_t>(l) * width + i]
                             : grid[static_cast<std::size_t>(i) * width + l];
        };
        // The pass writes back into the grid, yet the sum must still subtract values already
        // overwritten, so it reads from this copy.
        for (int i = 0; i < length; ++i) {
            line[static_cast<std::size_t>(i)] = at(i);
        }
        float sum = 0;
        for (int i = -radius; i <= radius; ++i) {
            sum += (i >= 0 && i < length) ? line[static_cast<std::size_t>(i)] : 0.0f;
        }
        // With radius 1 the sum starts over texels -1 to 1. After writing texel 0, texel 2 enters
        // and -1 leaves, which centres the window on texel 1.
        for (int i = 0; i < length; ++i) {
            at(i) = sum * scale;
            int enter = i + radius + 1;
            int leave = i - radius;
            sum += (enter < length ? line[static_cast<std::size_t>(enter)] : 0.0f) -
                   (leave >= 0 ? line[static_cast<std::size_t>(leave)] : 0.0f);
        }
    }
}

}  // namespace

ShadowMaskCache::Mask ShadowMaskCache::Get(const std::shared_ptr<const Texture2D>& texture,
                                           const Rect& region, int radius) {
    if (!texture || texture->width <= 0 || texture->height <= 0) {
        return {};
    }
    const int textureWidth = texture->pixelWidth();
    const int textureHeight = texture->pixelHeight();
    // Read from the pixels while they are there; a texture whose pixels went to the GPU kept its
    // alpha for this, so the file is not decoded again.
    const bool fromPixels = texture->HoldsPixels() || (!texture->KeepsAlpha() && texture->Decode());
    const std::vector<uint8_t>& source = fromPixels ? texture->pixels : texture->Alpha();
    // Decoded pixels have four bytes with alpha last, kept alpha has one; stride - 1 is the offset
    // of the alpha byte in both.
    const std::size_t stride = fromPixels ? 4 : 1;
    if (source.size() < static_cast<std::size_t>(textureWidth) * textureHeight * stride) {
        return {};
    }
    int x0 = std::clamp(static_cast<int>(std::floor(region.x)), 0, textureWidth);
    int y0 = std::clamp(static_cast<int>(std::floor(region.y)), 0, textureHeight);
    // The box grows outward to whole texels: x 2.5 and width 3 take texels 2 to 5. With x0 as the
    // lower bound, a region outside the texture ends up empty instead of negative.
    int x1 = std::clamp(static_cast<int>(std::ceil(region.x + region.width)), x0, textureWidth);
    int y1 = std::clamp(static_cast<int>(std::ceil(region.y + region.height)), y0, textureHeight);
    radius = std::max(radius, 1);
    auto key = std::make_tuple(texture.get(), x0, y0, x1, y1, radius);
    // The key holds a bare address, which a new texture may get after the old one is destroyed.
    // Only an entry whose owner is still this very texture counts; otherwise it is overwritten
    // below.
    if (auto it = masks_.find(key); it != masks_.end() && it->second.source.lock() == texture) {
        it->second.lastFrame = frame_;
        return it->second.shape->mask;
    }
    const int width = x1 - x0;
    const int height = y1 - y0;
    std::vector<uint8_t> alpha(static_cast<std::size_t>(width) * height);
    for (int y = y0; y < y1; ++y) {
        for (int x = x0; x < x1; ++x) {
            alpha[static_cast<std::size_t>(y - y0) * width + (x - x0)] =
                source[(static_cast<std::size_t>(y) * textureWidth + x) * stride + (stride - 1)];
        }
    }
    auto shape = ShapeOf(std::move(alpha), width, height, radius);
    masks_[key] = {texture, shape, frame_};
    return shape->mask;
}

std::shared_ptr<const ShadowMaskCache::Shape> ShadowMaskCache::ShapeOf(std::vector<uint8_t> alpha, int width,
                                                                       int height, int radius) {
    // FNV-1a over the sizes, then the alpha. The digest only narrows the search: a match is
    // accepted after comparing the sizes and every alpha byte.
    std::uint64_t digest = 14695981039346656037ull;
    for (int n : {width, height, radius}) {
        digest = (digest ^ static_cast<std::uint64_t>(n)) * 1099511628211ull;
    }
    for (uint8_t a : alpha) {
        digest = (digest ^ a) * 1099511628211ull;
    }
    // Dead references under this digest are removed on the way; erasing from a multimap leaves
    // last valid.
    auto [first, last] = shapes_.equal_range(digest);
    for (auto it = first; it != last;) {
        std::shared_ptr<const Shape> known = it->second.lock();
        if (!known) {
            it = shapes_.erase(it);
            continue;
        }
        if (known->width == width && known->height == height && known->radius == radius &&
            known->alpha == alpha) {
            return known;
        }
        ++it;
    }
    auto shape = std::make_shared<Shape>();
    shape->width = width;
    shape->height = height;
    shape->radius = radius;
    // An empty region counts as opaque here too, and also gets a shape without a mask texture.
    const bool opaque = std::all_of(alpha.begin(), alpha.end(), [](uint8_t a) { return a == 255; });
    if (!opaque && width > 0 && height > 0) {
        // Each pass spreads the alpha by one radius, so the padding holds the whole blur. A 10 by
        // 6 region with radius 4 gets 12 texels a side and a 34 by 30 mask.
        int pad = kPasses * radius;
        int w = width + 2 * pad;
        int h = height + 2 * pad;
        std::vector<float> blurred(static_cast<std::size_t>(w) * h, 0.0f);
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x) {
                blurred[static_cast<std::size_t>(y + pad) * w + (x + pad)] =
                    alpha[static_cast<std::size_t>(y) * width + x] / 255.0f;
            }
        }
        for (int pass = 0; pass < kPasses; ++pass) {
            BoxPass(blurred, w, h, radius, true);
            BoxPass(blurred, w, h, radius, false);
        }
        auto out = std::make_shared<Texture2D>();
        out->name = "shadow";
        out->width = w;
        out->height = h;
        out->pixels.resize(static_cast<std::size_t>(w) * h * 4, 255);
        for (std::size_t i = 0; i < blurred.size(); ++i) {
            out->pixels[i * 4 + 3] = ColorBytes::Channel(blurred[i]);
        }
        shape->mask = {out, pad};
    }
    // Moved only now, since the blur above reads it. The shape keeps the alpha for later
    // comparisons.
    shape->alpha = std::move(alpha);
    shapes_.emplace(digest, shape);
    return shape;
}

// Expired references can linger until EndFrame or a lookup under their digest, so they are not
// counted.
std::size_t ShadowMaskCache::shapeCount() const {
    return static_cast<std::size_t>(
        std::count_if(shapes_.begin(), shapes_.end(), [](const auto& s) { return !s.second.expired(); }));
}

void ShadowMaskCache::EndFrame() {
    for (auto it = masks_.begin(); it != masks_.end();) {
        bool stale = frame_ - it->second.lastFrame >= kFramesKept || it->second.source.expired();
        it = stale ? masks_.erase(it) : std::next(it);
    }
    // Runs after the masks are erased, because dropping an entry may release the last owner of its
    // shape.
    std::erase_if(shapes_, [](const auto& s) { return s.second.expired(); });
    ++frame_;
}

}  // namespace tessel
