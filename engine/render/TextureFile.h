#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>

#include "engine/scene/Texture2D.h"

namespace tessel {

// Image files to and from textures, through SDL2_image (PNG files are read with libpng).
class TextureFile {
public:
    TextureFile() = delete;

    // Any format SDL2_image reads (PNG, JPEG, ...), as RGBA; null with error set when it cannot.
    static std::shared_ptr<Texture2D> Load(const std::string& path, std::string* error = nullptr);
    // The same, but a PNG is read only as far as its size here: its pixels are decoded on first use
    // (Texture2D::Pixels), and a file that fails then is logged as an error. Other formats are read
    // whole at once.
    static std::shared_ptr<Texture2D> Open(const std::string& path, std::string* error = nullptr);
    // Writes the texture as a PNG, replacing the file; false with error set when it cannot.
    static bool SavePng(const Texture2D& texture, const std::string& path, std::string* error = nullptr);
    // The same for RGBA rows from the top, width * height * 4 bytes.
    static bool SavePng(std::span<const uint8_t> pixels, int width, int height, const std::string& path,
                        std::string* error = nullptr);
};

}  // namespace tessel
