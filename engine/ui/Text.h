#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/scene/Sprite.h"
#include "engine/scene/SpriteSheet.h"
#include "engine/ui/FontStyle.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/TextAnchor.h"
#include "engine/ui/TextRun.h"

namespace tessel {

// What happens to a line longer than the rectangle is wide.
enum class HorizontalWrapMode { Wrap, Overflow };
// What happens to lines below the rectangle's bottom.
enum class VerticalWrapMode { Truncate, Overflow };

// A text label drawn inside its rectangle in the colour (black unless set), with the mark-up of
// RichText when richText is on.
class Text : public Graphic {
public:
    Text();

    std::string text;
    int fontSize = 14;  // in canvas units
    FontStyle fontStyle = FontStyle::Normal;
    TextAnchor alignment = TextAnchor::UpperLeft;
    HorizontalWrapMode horizontalOverflow = HorizontalWrapMode::Wrap;
    VerticalWrapMode verticalOverflow = VerticalWrapMode::Truncate;
    float lineSpacing = 1.0f;  // multiple of the font's line height
    bool richText = true;
    // The sheet of inline sprites for tags that name no sheet; may be empty.
    std::shared_ptr<SpriteSheet> spriteAsset;
    // The height of the lines, top of the first to bottom of the last, when the text was last drawn, in the
    // rectangle's units; 0 before it is drawn and where nothing draws (headless without a renderer).
    mutable float laidOutHeight = 0;
    // Where those lines and inline sprites went when it was last drawn: from the rectangle's top-left,
    // y downwards, in its units; outside (0, 0, width, height) where they ran out of it.
    mutable Rect laidOutRect;

    // The runs to draw: the parsed mark-up, or the whole text as one run when richText is off.
    std::vector<TextRun> Runs() const;
    // The text without mark-up, as it reads on screen (inline sprites left out).
    std::string PlainText() const;
    // The sprite an inline-sprite run shows: from the named sheet (spriteAsset when it has that name,
    // else the SpriteSheet, or a lone Sprite, registered in Resources under the name), by name or by
    // index; nullptr when it cannot be found.
    std::shared_ptr<Sprite> FindInlineSprite(const TextRun& run) const;
};

}  // namespace tessel
