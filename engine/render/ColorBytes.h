#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace tessel {

// Colour channels stored as bytes, the inverse of Color::FromBytes.
class ColorBytes {
public:
    ColorBytes() = delete;

    // A channel of 0..1 (clamped) rounded to 0..255.
    static uint8_t Channel(float unit) {
        return static_cast<uint8_t>(std::lround(std::clamp(unit, 0.0f, 1.0f) * 255.0f));
    }
};

}  // namespace tessel
