/*
 * Turns the clockwise angle into a y-up vector: 90 degrees at distance 4 gives about (0, -4).
 */
#include "engine/ui/Shadow.h"

#include <cmath>
#include <numbers>

namespace tessel {

Vector2 Shadow::Offset() const {
    float radians = offsetAngle * std::numbers::pi_v<float> / 180.0f;
    return {offsetDistance * std::cos(radians), -offsetDistance * std::sin(radians)};
}

}  // namespace tessel
