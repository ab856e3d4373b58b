#pragma once

#include <map>
#include <memory>
#include <tuple>

#include "engine/core/Rect.h"
#include "engine/scene/Texture2D.h"

namespace tessel {

// Blurred alpha masks of texture regions, for shadows that take a sprite's shape. Kept between
// frames; a mask not asked for in a while, or whose texture is gone, is dropped.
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
    std::size_t size() const { return masks_.size(); }

private:
    struct Entry {
        std::weak_ptr<const Texture2D> source;
        Mask mask;
        long lastFrame = 0;
    };
    std::map<std::tuple<const Texture2D*, int, int, int, int, int>, Entry> masks_;
    long frame_ = 0;
};

}  // namespace tessel
