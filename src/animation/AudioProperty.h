#pragma once

#include <cstdint>

namespace Easing {

// Which audio player value an easing drives. The engine's audio player has no pitch, so an
// easing of Pitch reads and writes nothing.
enum class AudioProperty : std::int32_t {
    Volume = 0,
    Pitch = 1,
};

}  // namespace Easing
