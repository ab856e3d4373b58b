#include "engine/render/TextureFile.h"

#include <SDL.h>
#include <SDL_image.h>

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

}  // namespace

std::shared_ptr<Texture2D> TextureFile::Load(const std::string& path, std::string* error) {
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
