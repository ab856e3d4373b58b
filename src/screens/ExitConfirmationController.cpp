/*
 * Carries out the two ways of leaving a match, writing what the next scene will need before
 * loading it directly. A shared flag admits one choice, so a quick second press cannot count the
 * match twice.
 */
#include "screens/ExitConfirmationController.h"

#include <string>

#include "engine/core/Object.h"
#include "game/GameManager.h"
#include "screens/WindowServices.h"

void ExitConfirmationController::Awake() {
    gameManager = tessel::Object::FindObjectOfType<GameManager>();
}

void ExitConfirmationController::Start() {
    InitWindow();
}

void ExitConfirmationController::OnRestart() {
    if (chosen_) {
        return;
    }
    chosen_ = true;
    WindowServices::Increment("current_game_id");
    WindowServices::Write("save_last_bot_id", 0);
    WindowServices::Write("save_players_number", 0);
    // Seat 4's saved balance is not read while no bot row is saved.
    for (int seat = 1; seat <= 3; ++seat) {
        WindowServices::Write("save_p" + std::to_string(seat) + "_points", 0);
    }
    WindowServices::LoadSceneDirectly("Game");
}

void ExitConfirmationController::OnExit() {
    if (chosen_) {
        return;
    }
    chosen_ = true;
    // Both writes precede the load because the menu looks at count and flag as it starts.
    WindowServices::Increment("interrupted_games");
    WindowServices::MarkInterrupted();
    WindowServices::LoadSceneDirectly("Menu");
}
