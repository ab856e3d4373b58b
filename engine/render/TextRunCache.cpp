#include "engine/render/TextRunCache.h"

namespace tessel {

namespace {
// Text that blinks or sits under a fading window is often skipped for a frame or two.
constexpr long kFramesKept = 30;
}  // namespace

std::shared_ptr<const Texture2D> TextRunCache::Get(const Font& font, const std::string& text,
                                                   Font::Style style, int pixelSize) {
    if (text.empty()) {
        return nullptr;
    }
    auto key = std::make_tuple(text, style, pixelSize);
    auto it = runs_.find(key);
    if (it == runs_.end()) {
        it = runs_.emplace(key, Entry{font.Rasterize(text, style, pixelSize), frame_}).first;
    }
    it->second.lastFrame = frame_;
    return it->second.texture;
}

void TextRunCache::EndFrame() {
    for (auto it = runs_.begin(); it != runs_.end();) {
        if (frame_ - it->second.lastFrame >= kFramesKept) {
            it = runs_.erase(it);
        } else {
            ++it;
        }
    }
    ++frame_;
}

}  // namespace tessel
