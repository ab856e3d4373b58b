/*
 * Copies an SDL surface into a texture's tightly packed RGBA buffer, consuming the surface.
 */
#include "engine/render/SurfaceTexture.h"

#include <SDL.h>

#include <algorithm>
#include <cstdint>

namespace tessel {

std::shared_ptr<Texture2D> TakeSurfaceAsTexture(SDL_Surface* surface, std::string name) {
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_RGBA32, 0);
    // Freed before the result is checked, so a failed conversion releases it too.
    SDL_FreeSurface(surface);
    if (rgba == nullptr) {
        return nullptr;
    }
    auto texture = std::make_shared<Texture2D>();
    texture->name = std::move(name);
    texture->width = rgba->w;
    texture->height = rgba->h;
    texture->pixels.resize(static_cast<std::size_t>(rgba->w) * rgba->h * 4);
    SDL_LockSurface(rgba);
    // Rows are copied singly because pitch may include padding: 3 pixels take 12 bytes, yet rows
    // may lie 16 apart.
    for (int y = 0; y < rgba->h; ++y) {
        const auto* row =
            static_cast<const uint8_t*>(rgba->pixels) + static_cast<std::ptrdiff_t>(y) * rgba->pitch;
        std::copy(row, row + rgba->w * 4,
                  texture->pixels.begin() + static_cast<std::ptrdiff_t>(y) * rgba->w * 4);
    }
    SDL_UnlockSurface(rgba);
    SDL_FreeSurface(rgba);
    return texture;
}

}  // namespace tessel
