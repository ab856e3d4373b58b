#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/scene/Asset.h"
#include "engine/scene/Sprite.h"

namespace tessel {

// Several named sprites cut from one texture.
class SpriteSheet : public Asset {
public:
    std::vector<std::shared_ptr<Sprite>> sprites;

    // The sprite with the name, or nullptr.
    std::shared_ptr<Sprite> Get(const std::string& spriteName) const {
        for (const auto& s : sprites) {
            if (s->name == spriteName) {
                return s;
            }
        }
        return nullptr;
    }
};

}  // namespace tessel
