/*
 * Finds a sprite by scanning names or by a checked index. The name search skips empty entries,
 * while an index may return one as nullptr.
 */
#include "ui/SpritesCollection.h"

std::shared_ptr<tessel::Sprite> SpritesCollection::GetSprite(const std::string& spriteName) const {
    for (const auto& sprite : sprites) {
        if (sprite && sprite->name == spriteName) {
            return sprite;
        }
    }
    return nullptr;
}

std::shared_ptr<tessel::Sprite> SpritesCollection::GetSprite(int spriteIndex) const {
    // The sign is tested first, as -1 would become a huge number in the cast.
    if (spriteIndex < 0 || static_cast<std::size_t>(spriteIndex) >= sprites.size()) {
        return nullptr;
    }
    return sprites[static_cast<std::size_t>(spriteIndex)];
}
