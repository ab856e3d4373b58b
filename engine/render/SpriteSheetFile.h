#pragma once

#include <memory>
#include <string>

#include "engine/scene/Sprite.h"
#include "engine/scene/SpriteSheet.h"

namespace tessel {

// Sprite sheets on disk: a PNG and, beside it, an atlas in JSON that names the image and gives each
// sprite's name and rectangle in it (pixels from the image's top-left):
//   {"image": "1.png", "sprites": [{"name": "1-6", "x": 0, "y": 0, "width": 256, "height": 400}, ...]}
// A sprite drawn sliced also has "border": [left, top, right, bottom], its margins in pixels.
class SpriteSheetFile {
public:
    SpriteSheetFile() = delete;

    // The sheet the atlas describes, named after the atlas file; null with error set when the atlas
    // or its image cannot be read, or a rectangle leaves the image.
    static std::shared_ptr<SpriteSheet> Load(const std::string& atlasPath, std::string* error = nullptr);
    // Writes the sheet's texture (every sprite must cut from the same one) as <atlas stem>.png beside
    // the atlas, then the atlas; false with error set when it cannot.
    static bool Save(const SpriteSheet& sheet, const std::string& atlasPath, std::string* error = nullptr);
    // A whole image as one sprite, named after the file; null with error set when it cannot be read.
    static std::shared_ptr<Sprite> LoadSprite(const std::string& imagePath, std::string* error = nullptr);
};

}  // namespace tessel
