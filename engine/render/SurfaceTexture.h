#pragma once

#include <memory>
#include <string>

#include "engine/scene/Texture2D.h"

struct SDL_Surface;

namespace tessel {

// Converts an SDL surface of any format into a new RGBA texture and frees the surface.
// nullptr (with the surface freed) when the conversion fails.
std::shared_ptr<Texture2D> TakeSurfaceAsTexture(SDL_Surface* surface, std::string name);

}  // namespace tessel
