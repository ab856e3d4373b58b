#pragma once

#include "engine/core/Vector2.h"

namespace tessel {

// One of nine places in a rectangle, for text alignment and layout child alignment.
enum class TextAnchor {
    UpperLeft,
    UpperCenter,
    UpperRight,
    MiddleLeft,
    MiddleCenter,
    MiddleRight,
    LowerLeft,
    LowerCenter,
    LowerRight,
};

// The anchor as fractions of a rectangle: x 0 left to 1 right, y 0 bottom to 1 top.
constexpr Vector2 AnchorFraction(TextAnchor anchor) {
    int i = static_cast<int>(anchor);
    return {static_cast<float>(i % 3) / 2.0f, 1.0f - static_cast<float>(i / 3) / 2.0f};
}

}  // namespace tessel
