#pragma once

#include "engine/core/Ref.h"
#include "ui/PopupController.h"

class GameManager;

// The exit confirmation window: restart the match or leave it. The table plays on behind it.
class ExitConfirmationController : public PopupController {
public:
    tessel::Ref<GameManager> gameManager;

    // Finds the scene's table controller.
    void Awake() override;
    // Runs InitWindow.
    void Start() override;
    // Nothing beyond finding the table controller.
    void InitWindow() {}
    // Abandons the match (new match number, nothing saved to resume) and loads "Game" directly.
    void OnRestart();
    // Counts the match as interrupted, flags it for the menu and loads "Menu" directly; the saved
    // match stays, to be resumed.
    void OnExit();

private:
    // The first choice wins; a second press while the scene changes writes and loads nothing more.
    bool chosen_ = false;
};
