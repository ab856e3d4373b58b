#pragma once

#include <cstdint>

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"

class CardController;

// One place of the board, for the card of its suit and value.
class CellController : public tessel::Behaviour {
public:
    bool isOccupied = false;
    int32_t suit = 0;
    int32_t value = 0;
    tessel::Ref<CardController> cardController;  // the card lying here (kept after the board is cleared)

    // Marks the cell occupied by the card.
    void SetOccupied(CardController& card);
};
