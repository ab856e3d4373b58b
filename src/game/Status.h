#pragma once

#include <cstdint>

// Where a card is.
enum class Status : int32_t {
    onHands = 0,    // in a seat's hand
    isDragged = 1,  // held by the human's pointer
    onTable = 2,    // laid on the board
    inDeck = 3,     // made, not dealt yet
};
