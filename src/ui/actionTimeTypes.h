#pragma once

#include <cstdint>

// When a press of a ButtonAdvanced counts.
enum class actionTimeTypes : std::int32_t {
    OnDown = 0,  // when the pointer goes down
    OnUp = 1,    // when it is released
};
