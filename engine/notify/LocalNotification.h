#pragma once

#include <cstdint>
#include <string>

namespace tessel {

// A message the device shows at a given moment, whether or not the application is running.
struct LocalNotification {
    std::string title;
    std::string text;
    // When to show it, Unix seconds (UTC).
    int64_t fireTime = 0;
};

}  // namespace tessel
