/*
 * Turns a label's string into runs to draw or into plain characters, and finds the sprites for its
 * inline-sprite runs. With richText on, both text forms go through RichText; with it off the
 * string is taken literally, so tags show as written. A sprite run from Runs is resolved by
 * FindInlineSprite, which gives null when nothing matches.
 */
#include "engine/ui/Text.h"

#include "engine/scene/Resources.h"
#include "engine/ui/RichText.h"

namespace tessel {

Text::Text() {
    color = Color::black();
}

std::vector<TextRun> Text::Runs() const {
    if (richText) {
        return RichText::Parse(text, color, fontStyle);
    }
    if (text.empty()) {
        return {};
    }
    TextRun run;
    run.text = text;
    run.bold = fontStyle == FontStyle::Bold;
    run.color = color;
    return {run};
}

std::string Text::PlainText() const {
    return richText ? RichText::StripTags(text) : text;
}

std::shared_ptr<Sprite> Text::FindInlineSprite(const TextRun& run) const {
    if (run.kind != TextRunKind::Sprite) {
        return nullptr;
    }
    std::shared_ptr<SpriteSheet> sheet;
    if (run.spriteAsset.empty() || (spriteAsset && spriteAsset->name == run.spriteAsset)) {
        sheet = spriteAsset;
    } else {
        sheet = Resources::Load<SpriteSheet>(run.spriteAsset);
        if (!sheet) {
            auto lone = Resources::Load<Sprite>(run.spriteAsset);
            // A lone sprite acts as a sheet of one: without a name only index 0 fits, so index 1
            // gives null.
            bool matches =
                run.spriteName.empty() ? run.spriteIndex == 0 : lone && lone->name == run.spriteName;
            return matches ? lone : nullptr;
        }
    }
    if (!sheet) {
        return nullptr;
    }
    if (!run.spriteName.empty()) {
        return sheet->Get(run.spriteName);
    }
    if (run.spriteIndex >= 0 && static_cast<std::size_t>(run.spriteIndex) < sheet->sprites.size()) {
        return sheet->sprites[static_cast<std::size_t>(run.spriteIndex)];
    }
    return nullptr;
}

}  // namespace tessel
