#pragma once

#include <cstdint>

#include "game/Status.h"

// One card as the rules see it: its suit (1 to 4), value (1 "6" to 9 "a"; 4 is the "9"), the seat
// it was dealt to and where it is.
struct TableCard {
    int32_t suit = 0;
    int32_t value = 0;
    int32_t player = 0;
    Status status = Status::inDeck;

    bool operator==(const TableCard&) const = default;
};
