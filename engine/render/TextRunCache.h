#pragma once

#include <map>
#include <memory>
#include <string>
#include <tuple>

#include "engine/render/Font.h"
#include "engine/scene/Texture2D.h"

namespace tessel {

// Rasterized runs of text kept between frames, so unchanged text is rasterized once. A run not
// drawn for a while is dropped.
class TextRunCache {
public:
    // The run's texture, rasterized now if it is not cached; null for empty text.
    std::shared_ptr<const Texture2D> Get(const Font& font, const std::string& text, Font::Style style,
                                         int pixelSize);
    // Counts a frame and drops the runs that went unused for the last few frames.
    void EndFrame();
    void Clear() { runs_.clear(); }
    std::size_t size() const { return runs_.size(); }

private:
    struct Entry {
        std::shared_ptr<const Texture2D> texture;
        long lastFrame = 0;
    };
    std::map<std::tuple<std::string, Font::Style, int>, Entry> runs_;
    long frame_ = 0;
};

}  // namespace tessel
