#pragma once

#include <cstdint>
#include <vector>

#include "engine/scene/Asset.h"

namespace tessel {

// RGBA pixels, 8 bits a channel, rows from the top.
class Texture2D : public Asset {
public:
    int width = 0;
    int height = 0;
    std::vector<uint8_t> pixels;  // width * height * 4
    // A backend's cached copy (GPU texture), owned by that backend.
    mutable void* backendHandle = nullptr;
};

}  // namespace tessel
