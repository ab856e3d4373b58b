/*
 * Turns a JSON atlas and the image it names into a sheet of sprites, and a sheet back into those
 * two files. Loading checks the atlas's shape, opens the image, then checks the entries in order
 * against the image's size, so one bad entry abandons the whole sheet. The sprites of a loaded
 * sheet share one texture object, and saving depends on such sharing, because it compares texture
 * pointers. Failures come back as null or false, with the reason in an optional string.
 */
#include "engine/render/SpriteSheetFile.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <filesystem>

#include "engine/platform/Application.h"
#include "engine/render/TextureFile.h"

namespace tessel {

namespace {

// Always returns false, so a function returning bool can report and leave in one statement.
// Functions returning a pointer ignore the result. A null error drops the text.
bool Fail(std::string* error, const std::string& text) {
    if (error != nullptr) {
        *error = text;
    }
    return false;
}

}  // namespace

std::shared_ptr<SpriteSheet> SpriteSheetFile::Load(const std::string& atlasPath, std::string* error) {
    const auto text = Application::ReadAllText(atlasPath);
    if (!text) {
        Fail(error, "cannot read sprite atlas " + atlasPath);
        return nullptr;
    }
    // With exceptions turned off, malformed text gives a discarded value, which is not an object
    // and so fails the check below.
    const nlohmann::json atlas = nlohmann::json::parse(*text, nullptr, false);
    if (!atlas.is_object() || !atlas.contains("image") || !atlas["image"].is_string() ||
        !atlas.contains("sprites") || !atlas["sprites"].is_array()) {
        Fail(error, "sprite atlas " + atlasPath + " is not an object with an image and a list of sprites");
        return nullptr;
    }
    // The image is looked up from the atlas's folder, not the working directory: ui/menu.json
    // naming 1.png opens ui/1.png.
    const std::filesystem::path imagePath =
        std::filesystem::path(atlasPath).parent_path() / atlas["image"].get<std::string>();
    // A PNG has only its header read here, which already gives the width and height the checks
    // below need. On failure error has been filled in by TextureFile, so no text is added.
    auto texture = TextureFile::Open(imagePath.string(), error);
    if (!texture) {
        return nullptr;
    }
    auto sheet = std::make_shared<SpriteSheet>();
    sheet->name = std::filesystem::path(atlasPath).stem().string();
    for (const auto& entry : atlas["sprites"]) {
        // A missing key yields a JSON null, which fails its type test like a wrong value does. The
        // object test must come first, since value() throws on anything else.
        const bool complete = entry.is_object() && entry.value("name", nlohmann::json()).is_string() &&
                              entry.value("x", nlohmann::json()).is_number_integer() &&
                              entry.value("y", nlohmann::json()).is_number_integer() &&
                              entry.value("width", nlohmann::json()).is_number_integer() &&
                              entry.value("height", nlohmann::json()).is_number_integer();
        if (!complete) {
            Fail(error, "sprite atlas " + atlasPath + ": a sprite without name, x, y, width and height");
            return nullptr;
        }
        const int x = entry["x"];
        const int y = entry["y"];
        const int width = entry["width"];
        const int height = entry["height"];
        const std::string name = entry["name"];
        // Subtracting the size from the image's avoids overflow in x + width. In an image 256
        // wide, a sprite 100 wide may start at 156 at most; one 300 wide gives a limit of -44,
        // which no accepted x meets.
        if (x < 0 || y < 0 || width <= 0 || height <= 0 || x > texture->width - width ||
            y > texture->height - height) {
            Fail(error, "sprite atlas " + atlasPath + ": sprite " + name + " leaves the image");
            return nullptr;
        }
        auto sprite = std::make_shared<Sprite>();
        sprite->name = name;
        sprite->texture = texture;
        sprite->rect = Rect(static_cast<float>(x), static_cast<float>(y), static_cast<float>(width),
                            static_cast<float>(height));
        if (entry.contains("border")) {
            const auto& b = entry["border"];
            // The array and its length are checked before indexing. Opposite margins may meet but
            // not overlap: in a sprite 20 wide, left 12 with right 8 passes and with right 9
            // fails.
            const bool valid =
                b.is_array() && b.size() == 4 &&
                std::all_of(
                    b.begin(), b.end(),
                    [](const nlohmann::json& v) { return v.is_number_integer() && v.get<int>() >= 0; }) &&
                b[0].get<int>() + b[2].get<int>() <= width && b[1].get<int>() + b[3].get<int>() <= height;
            if (!valid) {
                Fail(error, "sprite atlas " + atlasPath + ": sprite " + name +
                                " has a border that is not four margins inside it");
                return nullptr;
            }
            // The file's order is left, top, right, bottom, but the border is filled as left,
            // right, top, bottom, hence the swapped middle indices.
            sprite->border = {b[0].get<float>(), b[2].get<float>(), b[1].get<float>(), b[3].get<float>()};
        }
        sheet->sprites.push_back(std::move(sprite));
    }
    return sheet;
}

bool SpriteSheetFile::Save(const SpriteSheet& sheet, const std::string& atlasPath, std::string* error) {
    std::shared_ptr<Texture2D> texture;
    nlohmann::json sprites = nlohmann::json::array();
    for (const auto& sprite : sheet.sprites) {
        // The first sprite sets the texture and the rest must point to the same object; equal
        // pixels in another object do not count.
        if (!sprite->texture || (texture && sprite->texture != texture)) {
            return Fail(error, "cannot write " + atlasPath + ": the sprites do not share one texture");
        }
        texture = sprite->texture;
        // The casts cut off fractions, so an x of 10.7 is written as 10.
        nlohmann::json entry = {{"name", sprite->name},
                                {"x", static_cast<int>(sprite->rect.x)},
                                {"y", static_cast<int>(sprite->rect.y)},
                                {"width", static_cast<int>(sprite->rect.width)},
                                {"height", static_cast<int>(sprite->rect.height)}};
        if (sprite->border != Sprite::Border{}) {
            const Sprite::Border& b = sprite->border;
            // A braced list of plain numbers becomes a JSON array, in the order Load reads.
            entry["border"] = {static_cast<int>(b.left), static_cast<int>(b.top), static_cast<int>(b.right),
                               static_cast<int>(b.bottom)};
        }
        sprites.push_back(std::move(entry));
    }
    if (!texture) {
        return Fail(error, "cannot write " + atlasPath + ": the sheet has no sprites");
    }
    const std::filesystem::path atlas(atlasPath);
    const std::string imageName = atlas.stem().string() + ".png";
    // The image goes first, so when it cannot be written the atlas on disk is left untouched.
    if (!TextureFile::SavePng(*texture, (atlas.parent_path() / imageName).string(), error)) {
        return false;
    }
    const nlohmann::json document = {{"image", imageName}, {"sprites", sprites}};
    if (!Application::WriteAllText(atlasPath, document.dump(1) + "\n")) {
        return Fail(error, "cannot write " + atlasPath);
    }
    return true;
}

// The rectangle covers the full image and the border keeps its default.
std::shared_ptr<Sprite> SpriteSheetFile::LoadSprite(const std::string& imagePath, std::string* error) {
    auto texture = TextureFile::Open(imagePath, error);
    if (!texture) {
        return nullptr;
    }
    auto sprite = std::make_shared<Sprite>();
    sprite->name = std::filesystem::path(imagePath).stem().string();
    sprite->texture = texture;
    sprite->rect = Rect(0, 0, static_cast<float>(texture->width), static_cast<float>(texture->height));
    return sprite;
}

}  // namespace tessel
