#pragma once

#include <cstdint>
#include <string>

// One seat in the final ranking of a match.
class PlayerGameData {
public:
    int32_t balance = 0;
    std::string name;  // as the seat's name label shows it
    int32_t id = 0;    // seat - 1; 0 is the human
};
