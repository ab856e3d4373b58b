#include "engine/render/TextureFile.h"

#include <SDL.h>
#include <SDL_image.h>
#include <png.h>

#include <algorithm>
#include <filesystem>

#include "engine/render/SurfaceTexture.h"

namespace tessel {

namespace {

void SetError(std::string* error, const std::string& text) {
    if (error != nullptr) {
        *error = text;
    }
}

// A PNG decoded straight into the texture's pixels, so a large sheet is held once while it loads
// rather than twice (SDL2_image's surface and the copy); null when the file is no PNG libpng reads.
std::shared_ptr<Texture2D> LoadPng(const std::string& path) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (png_image_begin_read_from_file(&image, path.c_str()) == 0) {
        png_image_free(&image);
        return nullptr;
    }
    // 8 bits a channel, straight alpha, as SDL2_image gives them.
    image.format = PNG_FORMAT_RGBA;
    auto texture = std::make_shared<Texture2D>();
    texture->name = std::filesystem::path(path).stem().string();
    texture->width = static_cast<int>(image.width);
    texture->height = static_cast<int>(image.height);
    texture->pixels.resize(PNG_IMAGE_SIZE(image));
    if (png_image_finish_read(&image, nullptr, texture->pixels.data(), 0, nullptr) == 0) {
        png_image_free(&image);
        return nullptr;
    }
    return texture;
}

}  // namespace

std::shared_ptr<Texture2D> TextureFile::Load(const std::string& path, std::string* error) {
    if (auto png = LoadPng(path)) {
        return png;
    }
    SDL_Surface* loaded = IMG_Load(path.c_str());
    if (loaded == nullptr) {
        SetError(error, "cannot read image " + path + ": " + IMG_GetError());
        return nullptr;
    }
    auto texture = TakeSurfaceAsTexture(loaded, std::filesystem::path(path).stem().string());
    if (texture == nullptr) {
        SetError(error, "cannot convert image " + path + ": " + SDL_GetError());
    }
    return texture;
}

bool TextureFile::SavePng(const Texture2D& texture, const std::string& path, std::string* error) {
    if (texture.width <= 0 || texture.height <= 0 ||
        texture.pixels.size() < static_cast<std::size_t>(texture.width) * texture.height * 4) {
        SetError(error, "cannot write " + path + ": the image is empty");
        return false;
    }
    // SDL only reads the pixels; the cast drops const for its interface.
    SDL_Surface* surface =
        SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint8_t*>(texture.pixels.data()), texture.width,
                                           texture.height, 32, texture.width * 4, SDL_PIXELFORMAT_RGBA32);
    if (surface == nullptr) {
        SetError(error, std::string("cannot write ") + path + ": " + SDL_GetError());
        return false;
    }
    // Written beside the target and renamed over it, so a failed write leaves no half file.
    std::string temporary = path + ".part";
    bool ok = IMG_SavePNG(surface, temporary.c_str()) == 0;
    std::string reason = ok ? "" : IMG_GetError();
    SDL_FreeSurface(surface);
    if (ok) {
        std::error_code ec;
        std::filesystem::rename(temporary, path, ec);
        if (ec) {
            reason = ec.message();
            ok = false;
        }
    }
    if (!ok) {
        std::error_code ignored;
        std::filesystem::remove(temporary, ignored);
        SetError(error, "cannot write " + path + ": " + reason);
    }
    return ok;
}

}  // namespace tessel
