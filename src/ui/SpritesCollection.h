#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/scene/Sprite.h"

// A list of sprites placed on a scene object, looked up by name or position.
class SpritesCollection : public tessel::Behaviour {
public:
    std::vector<std::shared_ptr<tessel::Sprite>> sprites;

    // The first sprite with the name, or nullptr.
    std::shared_ptr<tessel::Sprite> GetSprite(const std::string& spriteName) const;
    // The sprite at the position, or nullptr outside the list.
    std::shared_ptr<tessel::Sprite> GetSprite(int spriteIndex) const;
};
