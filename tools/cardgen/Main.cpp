// cardgen: paints the card faces and the card back and writes them where the game loads them:
//   <out>/1.png and <out>/1.json, the faces as one sheet with an atlas naming each ("1-6" ... "4-a"),
//   <out>/Cover.png, the back.
// With --contact FILE it also writes an overview of every face and the back at the size the board
// shows them, to look at.
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "CardPainter.h"
#include "engine/render/Font.h"
#include "engine/render/SpriteSheetFile.h"
#include "engine/render/TextureFile.h"
#include "paint/ToolOptions.h"

namespace {

constexpr int kPadding = 2;

int Fail(const std::string& message) {
    std::fprintf(stderr, "cardgen: %s\n", message.c_str());
    return 1;
}

}  // namespace

int main(int argc, char** argv) {
    const auto options = paint::ReadToolOptions("cardgen", argc, argv);
    if (!options) {
        return 1;
    }
    const std::string& outDir = options->outDir;
    const std::string& contact = options->contact;
    const std::shared_ptr<tessel::Font>& font = options->font;
    const cardgen::CardPainter painter(font);
    constexpr int cellWidth = cardgen::CardPainter::kWidth + 2 * kPadding;
    constexpr int cellHeight = cardgen::CardPainter::kHeight + 2 * kPadding;

    // Nine values a row, one suit a row.
    paint::Canvas sheet(9 * cellWidth, 4 * cellHeight, tessel::Color::FromBytes(170, 170, 170));
    tessel::SpriteSheet atlas;
    auto texture = std::make_shared<tessel::Texture2D>();
    for (int suit = 1; suit <= 4; ++suit) {
        for (int value = 1; value <= 9; ++value) {
            const int left = (value - 1) * cellWidth + kPadding;
            const int top = (suit - 1) * cellHeight + kPadding;
            sheet.Blit(painter.Face(suit, value), left, top);
            auto sprite = std::make_shared<tessel::Sprite>();
            sprite->name = cardgen::CardPainter::FaceName(suit, value);
            sprite->texture = texture;
            sprite->rect = tessel::Rect(static_cast<float>(left), static_cast<float>(top),
                                        cardgen::CardPainter::kWidth, cardgen::CardPainter::kHeight);
            atlas.sprites.push_back(sprite);
        }
    }
    *texture = *sheet.ToTexture();
    const auto cover = painter.Back().ToTexture();

    std::error_code ignored;
    std::filesystem::create_directories(outDir, ignored);
    std::string error;
    if (!tessel::SpriteSheetFile::Save(atlas, outDir + "/1.json", &error) ||
        !tessel::TextureFile::SavePng(*cover, outDir + "/Cover.png", &error)) {
        return Fail(error);
    }

    if (!contact.empty()) {
        // The board's scale of a card in the hand (0.61), the whole sheet and the back below it.
        constexpr float scale = 0.61f;
        const paint::Canvas faces = paint::Canvas::Shrunk(*texture, scale);
        const paint::Canvas back = paint::Canvas::Shrunk(*cover, scale);
        paint::Canvas overview(faces.width(), faces.height() + back.height() + 8, tessel::Color::white());
        overview.Fill(paint::RoundedRect(0, 0, static_cast<float>(overview.width()),
                                         static_cast<float>(overview.height()), 0),
                      tessel::Color::FromBytes(30, 90, 60));
        overview.Blit(faces, 0, 0);
        overview.Blit(back, 0, faces.height() + 8);
        if (!tessel::TextureFile::SavePng(*overview.ToTexture(), contact, &error)) {
            return Fail(error);
        }
    }
    return 0;
}
