#pragma once

#include <cstdint>

namespace Easing {

// Which placement value an easing drives. Rotations are Euler angles in degrees.
enum class PlacementProperty : std::int32_t {
    LocalPosition = 0,
    Position = 1,  // world
    Rotation = 2,  // world Euler angles
    LocalRotation = 3,
    LocalScale = 4,
};

}  // namespace Easing
