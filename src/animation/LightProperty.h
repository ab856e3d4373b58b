#pragma once

#include <cstdint>

namespace Easing {

// Which light value an easing drives; Angle is a spot light's angle in degrees.
enum class LightProperty : std::int32_t {
    Intensity = 0,
    Color = 1,
    Range = 2,
    Angle = 3,
};

}  // namespace Easing
