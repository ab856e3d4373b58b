#pragma once

#include <cstdint>

namespace Easing {

// The shape of an easing over normalised time; the numbers are stored in scene data.
enum class Curve : std::int32_t {
    Direct = 0,
    InSin = 1,
    OutSin = 2,
    InOutSin = 3,
    InCubic = 4,
    OutCubic = 5,
    InOutCubic = 6,
    InQuint = 7,
    OutQuint = 8,
    InOutQuint = 9,
    InCirc = 10,
    OutCirc = 11,
    InOutCirc = 12,
    InElastic = 13,
    OutElastic = 14,
    InOutElastic = 15,
    InQuad = 16,
    OutQuad = 17,
    InOutQuad = 18,
    InQuart = 19,
    OutQuart = 20,
    InOutQuart = 21,
    InExpo = 22,
    OutExpo = 23,
    InOutExpo = 24,
    InBack = 25,
    OutBack = 26,
    InOutBack = 27,
};

}  // namespace Easing
