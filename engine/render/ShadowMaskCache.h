#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <tuple>
#include <vector>

#include "engine/core/Rect.h"
#include "engine/scene/Texture2D.h"

namespace tessel {

// Blurred alpha masks of texture regions, for shadows that take a sprite's shape. Kept between
// frames; a mask not asked for in a while, or whose texture is gone, is dropped. Regions of the same
// shape (every face of a card deck) share one mask.
class ShadowMaskCache {
public:
    struct Mask {
        std::shared_ptr<const Texture2D> texture;  // white, the blurred alpha in the alpha channel
        int padding = 0;                           // texels added on every side of the region
    };

    // The region's alpha blurred over about radius texels on either side of its edges. Empty
    // texture when the region is fully opaque: its shadow is the plain rectangle's.
    Mask Get(const std::shared_ptr<const Texture2D>& texture, const Rect& region, int radius);
    // Counts a frame and drops stale masks.
    void EndFrame();
    // Regions asked for lately.
    std::size_t size() const { return masks_.size(); }
    // Masks kept for them, one per distinct shape.
    std::size_t shapeCount() const;

private:
    struct Shape {
        int width = 0;
        int height = 0;
        int radius = 0;
        std::vector<uint8_t> alpha;  // the region's alpha, rows from the top
        Mask mask;
    };
    struct Entry {
        std::weak_ptr<const Texture2D> source;
        std::shared_ptr<const Shape> shape;
        long lastFrame = 0;
    };
    // The shape of the alpha, shared with any other region that has the same.
    std::shared_ptr<const Shape> ShapeOf(std::vector<uint8_t> alpha, int width, int height, int radius);

    std::map<std::tuple<const Texture2D*, int, int, int, int, int>, Entry> masks_;
    std::multimap<std::uint64_t, std::weak_ptr<const Shape>> shapes_;  // by a digest of the alpha
    long frame_ = 0;
};

}  // namespace tessel
