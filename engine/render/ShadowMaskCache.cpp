#include "engine/render/ShadowMaskCache.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/render/ColorBytes.h"

namespace tessel {

namespace {

constexpr long kFramesKept = 30;
// Three box passes come close to a Gaussian; together they reach three box radii.
constexpr int kPasses = 3;

// One box pass along rows (step 1) or columns (step width) of a float grid.
void BoxPass(std::vector<float>& grid, int width, int height, int radius, bool alongRows) {
    int lines = alongRows ? height : width;
    int length = alongRows ? width : height;
    std::vector<float> line(static_cast<std::size_t>(length));
    float scale = 1.0f / static_cast<float>(2 * radius + 1);
    for (int l = 0; l < lines; ++l) {
        auto at = [&](int i) -> float& {
            return alongRows ? grid[static_cast<std::size_t>(l) * width + i]
                             : grid[static_cast<std::size_t>(i) * width + l];
        };
        for (int i = 0; i < length; ++i) {
            line[static_cast<std::size_t>(i)] = at(i);
        }
        float sum = 0;
        for (int i = -radius; i <= radius; ++i) {
            sum += (i >= 0 && i < length) ? line[static_cast<std::size_t>(i)] : 0.0f;
        }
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
    if (!texture || texture->width <= 0 || texture->height <= 0 ||
        texture->pixels.size() < static_cast<std::size_t>(texture->width) * texture->height * 4) {
        return {};
    }
    int x0 = std::clamp(static_cast<int>(std::floor(region.x)), 0, texture->width);
    int y0 = std::clamp(static_cast<int>(std::floor(region.y)), 0, texture->height);
    int x1 = std::clamp(static_cast<int>(std::ceil(region.x + region.width)), x0, texture->width);
    int y1 = std::clamp(static_cast<int>(std::ceil(region.y + region.height)), y0, texture->height);
    radius = std::max(radius, 1);
    auto key = std::make_tuple(texture.get(), x0, y0, x1, y1, radius);
    if (auto it = masks_.find(key); it != masks_.end() && it->second.source.lock() == texture) {
        it->second.lastFrame = frame_;
        return it->second.mask;
    }
    Mask mask;
    bool opaque = true;
    for (int y = y0; y < y1 && opaque; ++y) {
        for (int x = x0; x < x1 && opaque; ++x) {
            opaque = texture->pixels[(static_cast<std::size_t>(y) * texture->width + x) * 4 + 3] == 255;
        }
    }
    if (!opaque && x1 > x0 && y1 > y0) {
        int pad = kPasses * radius;
        int w = x1 - x0 + 2 * pad;
        int h = y1 - y0 + 2 * pad;
        std::vector<float> alpha(static_cast<std::size_t>(w) * h, 0.0f);
        for (int y = y0; y < y1; ++y) {
            for (int x = x0; x < x1; ++x) {
                alpha[static_cast<std::size_t>(y - y0 + pad) * w + (x - x0 + pad)] =
                    texture->pixels[(static_cast<std::size_t>(y) * texture->width + x) * 4 + 3] / 255.0f;
            }
        }
        for (int pass = 0; pass < kPasses; ++pass) {
            BoxPass(alpha, w, h, radius, true);
            BoxPass(alpha, w, h, radius, false);
        }
        auto out = std::make_shared<Texture2D>();
        out->name = texture->name + " shadow";
        out->width = w;
        out->height = h;
        out->pixels.resize(static_cast<std::size_t>(w) * h * 4, 255);
        for (std::size_t i = 0; i < alpha.size(); ++i) {
            out->pixels[i * 4 + 3] = ColorBytes::Channel(alpha[i]);
        }
        mask = {out, pad};
    }
    masks_[key] = {texture, mask, frame_};
    return mask;
}

void ShadowMaskCache::EndFrame() {
    for (auto it = masks_.begin(); it != masks_.end();) {
        bool stale = frame_ - it->second.lastFrame >= kFramesKept || it->second.source.expired();
        it = stale ? masks_.erase(it) : std::next(it);
    }
    ++frame_;
}

}  // namespace tessel
