/*
 * Chooses the panel's picture each frame from the turn number and the panel's opacity, and assigns
 * it only when it differs.
 */
#include "game/SeatPanelLook.h"

#include "game/GameManager.h"

void SeatPanelLook::Update() {
    if (!manager || !panel || !image) {
        return;
    }
    const auto& sprite = manager->whatPlayerIsMakingTurn == 0 ? normal
                         : panel->alpha >= 1.0f               ? active
                                                              : dimmed;
    if (sprite && image->sprite != sprite) {
        image->sprite = sprite;
    }
}
