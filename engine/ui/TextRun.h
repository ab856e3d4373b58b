#pragma once

#include <string>

#include "engine/core/Color.h"

namespace tessel {

enum class TextRunKind { Text, Sprite };

// A piece of a text label drawn one way: characters in one weight and colour, or one inline sprite.
struct TextRun {
    TextRunKind kind = TextRunKind::Text;
    std::string text;  // the characters of a text run, line breaks included
    bool bold = false;
    Color color;
    // An inline sprite: the sprite sheet named in the tag (empty: the label's own sheet), and the
    // sprite by name, or by index when no name is given.
    std::string spriteAsset;
    std::string spriteName;
    int spriteIndex = 0;
    bool tint = false;  // the sprite takes the run's colour; otherwise it is drawn untinted

    bool operator==(const TextRun&) const = default;
};

}  // namespace tessel
