// uigen: paints the interface's art and writes it where the game loads it:
//   <out>/1.png and <out>/1.json, the sliced pictures and icons as one sheet with an atlas,
//   <out>/LogoEn.png and <out>/LogoRu.png, the game's name in English and in Russian,
//   <icons>/cardrow-<size>.png, the application's icon at 16 to 256 pixels square.
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "UiPainter.h"
#include "engine/render/Font.h"
#include "engine/render/SpriteSheetFile.h"
#include "engine/render/TextureFile.h"
#include "scenes/Palette.h"

namespace {

// Gap in pixels at the sheet's edges and between neighbouring pictures, so that sampling at a
// sprite's edge does not pick up the picture beside it.
constexpr int kPadding = 4;
// With the padding on both sides, a picture can be at most 1016 pixels wide; starting a new shelf
// does not help a wider one.
constexpr int kSheetWidth = 1024;

int Fail(const std::string& message) {
    std::fprintf(stderr, "uigen: %s\n", message.c_str());
    return 1;
}

}  // namespace

int main(int argc, char** argv) {
    std::string outDir;
    std::string iconDir;
    std::string fontPath;
    // Options come in pairs, so a last option without its value is not read here; it makes argc
    // even, since argc counts the program's name too, and the check below turns it away.
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string option = argv[i];
        if (option == "--out") {
            outDir = argv[i + 1];
        } else if (option == "--icons") {
            iconDir = argv[i + 1];
        } else if (option == "--font") {
            fontPath = argv[i + 1];
        } else {
            return Fail("unknown option " + option);
        }
    }
    if (outDir.empty() || iconDir.empty() || argc % 2 == 0) {
        return Fail("usage: uigen --out DIR --icons DIR [--font FILE]");
    }
    std::shared_ptr<tessel::Font> font;
    try {
        font = tessel::Font::Find(fontPath);
    } catch (const tessel::Font::NotFound& error) {
        return Fail(error.what());
    }
    const uigen::UiPainter painter(font);

    // Shelves, tallest first, left to right across a fixed width.
    std::vector<uigen::UiPicture> pictures = painter.SheetPictures();
    // Stable, so pictures of equal height keep the order SheetPictures gave them. The places below
    // are matched by index, so the order must not change after this.
    std::stable_sort(pictures.begin(), pictures.end(),
                     [](const auto& a, const auto& b) { return a.canvas.height() > b.canvas.height(); });
    struct Place {
        int left;
        int top;
    };
    std::vector<Place> places;
    int x = kPadding;
    int y = kPadding;
    int shelf = 0;
    for (const auto& picture : pictures) {
        // The window (248 wide), backdrop (320) and switch frame (376) bring x to 960; the focus
        // ring's 152 would end at 1116 with its padding, so it opens a shelf at y = 4 + 248 + 4 =
        // 256.
        if (x + picture.canvas.width() + kPadding > kSheetWidth) {
            x = kPadding;
            y += shelf + kPadding;
            shelf = 0;
        }
        places.push_back({x, y});
        x += picture.canvas.width() + kPadding;
        shelf = std::max(shelf, picture.canvas.height());
    }
    paint::Canvas sheet(kSheetWidth, y + shelf + kPadding, Palette::kPanel);
    tessel::SpriteSheet atlas;
    // The sprites all share this one texture, which stays empty until the sheet is complete and is
    // then filled in place, so their pointers remain valid.
    auto texture = std::make_shared<tessel::Texture2D>();
    for (std::size_t i = 0; i < pictures.size(); ++i) {
        sheet.Blit(pictures[i].canvas, places[i].left, places[i].top);
        auto sprite = std::make_shared<tessel::Sprite>();
        sprite->name = pictures[i].name;
        sprite->texture = texture;
        sprite->rect = tessel::Rect(static_cast<float>(places[i].left), static_cast<float>(places[i].top),
                                    static_cast<float>(pictures[i].canvas.width()),
                                    static_cast<float>(pictures[i].canvas.height()));
        sprite->border = pictures[i].border;
        atlas.sprites.push_back(sprite);
    }
    *texture = *sheet.ToTexture();

    // Errors are dropped here; the saves below report their own.
    std::error_code ignored;
    std::filesystem::create_directories(outDir, ignored);
    std::filesystem::create_directories(iconDir, ignored);
    std::string error;
    if (!tessel::SpriteSheetFile::Save(atlas, outDir + "/1.json", &error)) {
        return Fail(error);
    }
    try {
        // Stops at the first failure, so error describes that logo.
        if (!tessel::TextureFile::SavePng(*painter.Logo("Cardrow").ToTexture(), outDir + "/LogoEn.png",
                                          &error) ||
            !tessel::TextureFile::SavePng(
                *painter.Logo("\xD0\x9A\xD0\xB0\xD1\x80\xD0\xB4\xD1\x80\xD0\xBE\xD1\x83").ToTexture(),
                outDir + "/LogoRu.png", &error)) {
            return Fail(error);
        }
    } catch (const std::exception& e) {
        return Fail(e.what());
    }
    // Each size is painted afresh, not scaled down: at 16 and 32 AppIcon draws a single upright
    // card instead of two fanned ones.
    for (int size : {16, 32, 48, 64, 128, 256}) {
        const std::string path = iconDir + "/cardrow-" + std::to_string(size) + ".png";
        if (!tessel::TextureFile::SavePng(*uigen::UiPainter::AppIcon(size).ToTexture(), path, &error)) {
            return Fail(error);
        }
    }
    return 0;
}
