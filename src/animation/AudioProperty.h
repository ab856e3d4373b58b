#pragma once

#include <cstdint>

namespace Easing {

// Which audio player value an easing drives: its volume, or its pitch (the playback rate).
enum class AudioProperty : std::int32_t {
    Volume = 0,
    Pitch = 1,
};

}  // namespace Easing
