/*
 * Ties a laid card to its cell and sets the flag GameManager::Model() reads.
 */
#include "game/CellController.h"

#include "game/CardController.h"

void CellController::SetOccupied(CardController& card) {
    isOccupied = true;
    cardController = card;
}
