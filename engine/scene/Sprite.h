#pragma once

#include <memory>

#include "engine/core/Rect.h"
#include "engine/core/Vector2.h"
#include "engine/scene/Asset.h"
#include "engine/scene/Texture2D.h"

namespace tessel {

// A named region of a texture.
class Sprite : public Asset {
public:
    std::shared_ptr<Texture2D> texture;
    Rect rect;  // in texture pixels, origin at the top-left
    Vector2 pivot{0.5f, 0.5f};
    float pixelsPerUnit = 100.0f;
    // The margins a sliced image keeps at their size while the middle stretches, in texture pixels.
    struct Border {
        float left = 0.0f;
        float right = 0.0f;
        float top = 0.0f;
        float bottom = 0.0f;
        constexpr bool operator==(const Border&) const = default;
    };
    Border border;

    Vector2 size() const { return rect.size(); }
};

}  // namespace tessel
