/*
 * Lays out each label's plain text with the label's own size, spacing, wrapping and style, then
 * compares every resulting piece with the box. Labels without plain text are skipped, and the half
 * unit of slack on each side keeps rounding from being reported.
 */
#include "support/TextFit.h"

#include "engine/core/RectTransform.h"
#include "engine/render/TextLayout.h"
#include "engine/ui/Text.h"

namespace testing_support {

std::vector<std::string> OverflowingTexts(tessel::Object& root, const tessel::Font& font) {
    std::vector<std::string> out;
    for (tessel::Text* text : root.GetComponentsInChildren<tessel::Text>()) {
        const std::string plain = text->PlainText();
        if (plain.empty()) {
            continue;
        }
        const tessel::Vector2 box = text->rectTransform().size();
        tessel::TextLayout::Settings settings;
        settings.boxSize = box;
        settings.pixelSize = text->fontSize;
        settings.lineSpacing = text->lineSpacing;
        settings.wrap = text->horizontalOverflow == tessel::HorizontalWrapMode::Wrap
                            ? tessel::TextLayout::Wrap::Words
                            : tessel::TextLayout::Wrap::None;
        const auto style = text->fontStyle == tessel::FontStyle::Bold ? tessel::Font::Style::Bold
                                                                      : tessel::Font::Style::Regular;
        // Room for an inline icon after the text.
        const float icon = text->text.find("<sprite") != std::string::npos ? text->fontSize * 1.1f : 0.0f;
        for (const auto& piece : tessel::TextLayout::Build(
                 font, {tessel::TextLayout::Span{plain, style, {}, nullptr}}, settings)) {
            // The icon's width counts for each piece, not just the last. In a box 200 wide, a
            // piece at 150 with width 40 ends at 190 and fits; with a sprite at font size 20 it
            // needs 22 more, and 212 exceeds 200.5.
            if (piece.position.x < -0.5f || piece.position.x + piece.size.x + icon > box.x + 0.5f ||
                piece.position.y < -0.5f || piece.position.y + piece.size.y > box.y + 0.5f) {
                out.push_back(text->gameObject().name + ": " + plain);
                // One piece outside is enough, so a label is listed once.
                break;
            }
        }
    }
    return out;
}

}  // namespace testing_support
