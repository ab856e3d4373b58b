#pragma once

#include <cstdint>

namespace Easing {

// The kinds of component an easing can drive, as named in scene data.
enum class ComponentRestriction : std::int32_t {
    Placement = 0,
    RectPlacement = 1,
    Light = 2,
    AudioPlayer = 3,
    Text = 4,
    Image = 5,
    Group = 6,
};

}  // namespace Easing
