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

    Vector2 size() const { return rect.size(); }
};

}  // namespace tessel
