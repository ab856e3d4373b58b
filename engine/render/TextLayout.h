#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Color.h"
#include "engine/core/Vector2.h"
#include "engine/render/Font.h"
#include "engine/scene/Sprite.h"

namespace tessel {

// Places styled text inside a box: words wrapped at spaces, lines aligned nine ways. Works in the
// pixels the font is rasterized at; positions are from the box's top-left corner, y downwards.
class TextLayout {
public:
    enum class Horizontal { Left, Center, Right };
    enum class Vertical { Top, Middle, Bottom };
    enum class Wrap { Words, None };
    // Lines below the box: drawn anyway, or left out (only whole lines that fit are kept).
    enum class Overflow { Show, Truncate };

    // A run of text in one style and colour, or (when sprite is set) one inline sprite drawn in
    // color (white for the sprite as it is).
    struct Span {
        std::string text;
        Font::Style style = Font::Style::Regular;
        Color color = Color::white();
        std::shared_ptr<const Sprite> sprite;
    };

    struct Settings {
        Vector2 boxSize;  // pixels
        int pixelSize = 16;
        Horizontal horizontal = Horizontal::Left;
        Vertical vertical = Vertical::Top;
        Wrap wrap = Wrap::Words;
        Overflow overflow = Overflow::Show;
        float lineSpacing = 1.0f;  // times the font's line height
    };

    // A placed piece of one line: text to rasterize, or an inline sprite.
    struct Piece {
        std::string text;
        Font::Style style = Font::Style::Regular;
        Color color = Color::white();
        std::shared_ptr<const Sprite> sprite;
        Vector2 position;  // top-left corner
        Vector2 size;
        int line = 0;
    };

    static std::vector<Piece> Build(const Font& font, const std::vector<Span>& spans,
                                    const Settings& settings);
};

}  // namespace tessel
