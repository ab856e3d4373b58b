// tablegen: paints the card table's art and writes it where the game loads it:
//   <out>/Felt.png, the cloth behind the whole table,
//   <out>/Art.png and <out>/Art.json, one sheet with an atlas naming each picture: "Board", "Slot1" to
//   "Slot4" and "Nine1" to "Nine4" (the empty cells of each suit, the 9s' apart), "Seat",
//   "SeatActive", "SeatDimmed" and "Bank",
//   <out>/IconMoney.png, the coin on its own: the menu's windows show it without the table's sheet.
// With --contact FILE it also writes the sheet on the felt, to look at.
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "TablePainter.h"
#include "engine/render/Font.h"
#include "engine/render/SpriteSheetFile.h"
#include "engine/render/TextureFile.h"
#include "engine/scene/SpriteSheet.h"
#include "paint/ToolOptions.h"
#include "scenes/Palette.h"

namespace {

constexpr int kPadding = 2;
constexpr int kSheetWidth = 2300;
constexpr int kFeltWidth = 1920;
constexpr int kFeltHeight = 1080;

int Fail(const std::string& message) {
    std::fprintf(stderr, "tablegen: %s\n", message.c_str());
    return 1;
}

struct Piece {
    std::string name;
    paint::Canvas picture;
};

// The pieces in rows, tallest first, each row as high as its first piece.
paint::Canvas Pack(std::vector<Piece>& pieces, tessel::SpriteSheet& atlas,
                   const std::shared_ptr<tessel::Texture2D>& texture) {
    std::stable_sort(pieces.begin(), pieces.end(),
                     [](const Piece& a, const Piece& b) { return a.picture.height() > b.picture.height(); });
    struct Place {
        int left, top;
    };
    std::vector<Place> places;
    int x = 0;
    int y = 0;
    int rowHeight = 0;
    for (const Piece& piece : pieces) {
        const int w = piece.picture.width() + 2 * kPadding;
        if (x > 0 && x + w > kSheetWidth) {
            x = 0;
            y += rowHeight;
            rowHeight = 0;
        }
        places.push_back({x + kPadding, y + kPadding});
        x += w;
        rowHeight = std::max(rowHeight, piece.picture.height() + 2 * kPadding);
    }
    paint::Canvas sheet(kSheetWidth, y + rowHeight, Palette::kFeltDark);
    for (std::size_t i = 0; i < pieces.size(); ++i) {
        sheet.Blit(pieces[i].picture, places[i].left, places[i].top);
        auto sprite = std::make_shared<tessel::Sprite>();
        sprite->name = pieces[i].name;
        sprite->texture = texture;
        sprite->rect = tessel::Rect(static_cast<float>(places[i].left), static_cast<float>(places[i].top),
                                    static_cast<float>(pieces[i].picture.width()),
                                    static_cast<float>(pieces[i].picture.height()));
        atlas.sprites.push_back(sprite);
    }
    return sheet;
}

}  // namespace

int main(int argc, char** argv) {
    const auto options = paint::ReadToolOptions("tablegen", argc, argv);
    if (!options) {
        return 1;
    }
    const std::string& outDir = options->outDir;
    const std::string& contact = options->contact;
    const std::shared_ptr<tessel::Font>& font = options->font;

    using tablegen::TablePainter;
    const TablePainter painter(font);
    std::vector<Piece> pieces;
    pieces.push_back({"Board", TablePainter::Board()});
    for (int suit = 1; suit <= 4; ++suit) {
        pieces.push_back({"Slot" + std::to_string(suit), painter.Slot(suit, false)});
        pieces.push_back({"Nine" + std::to_string(suit), painter.Slot(suit, true)});
    }
    pieces.push_back({"Seat", TablePainter::Seat(TablePainter::SeatState::normal)});
    pieces.push_back({"SeatActive", TablePainter::Seat(TablePainter::SeatState::active)});
    pieces.push_back({"SeatDimmed", TablePainter::Seat(TablePainter::SeatState::dimmed)});
    pieces.push_back({"Bank", TablePainter::Bank()});

    tessel::SpriteSheet atlas;
    auto texture = std::make_shared<tessel::Texture2D>();
    const paint::Canvas sheet = Pack(pieces, atlas, texture);
    *texture = *sheet.ToTexture();
    const paint::Canvas felt = TablePainter::Felt(kFeltWidth, kFeltHeight);

    std::error_code ignored;
    std::filesystem::create_directories(outDir, ignored);
    std::string error;
    if (!tessel::SpriteSheetFile::Save(atlas, outDir + "/Art.json", &error) ||
        !tessel::TextureFile::SavePng(*felt.ToTexture(), outDir + "/Felt.png", &error) ||
        !tessel::TextureFile::SavePng(*TablePainter::Coin().ToTexture(), outDir + "/IconMoney.png", &error)) {
        return Fail(error);
    }
    if (!contact.empty()) {
        paint::Canvas overview = TablePainter::Felt(sheet.width(), sheet.height());
        overview.Paint(0, 0, sheet.width() - 1, sheet.height() - 1, 1, [&](float x, float y) {
            const auto* p =
                &texture->pixels[(static_cast<std::size_t>(y) * texture->width + static_cast<int>(x)) * 4];
            return tessel::Color::FromBytes(p[0], p[1], p[2], p[3]);
        });
        if (!tessel::TextureFile::SavePng(*overview.ToTexture(), contact, &error)) {
            return Fail(error);
        }
    }
    return 0;
}
