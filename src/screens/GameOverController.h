#pragma once

#include <string>
#include <vector>

#include "engine/core/Object.h"
#include "engine/core/Ref.h"
#include "engine/ui/Text.h"
#include "game/PlayerGameData.h"
#include "ui/PopupController.h"

class GameManager;

// The game-over window: the match's ranking, and a new match or the way back to the menu.
class GameOverController : public PopupController {
public:
    tessel::Ref<tessel::Text> title;                      // the match winner line
    tessel::Ref<tessel::Text> grandWinnerPrize;           // balance of the first-ranked seat
    tessel::Ref<tessel::Text> player1Name, player1Prize;  // ranks 2 to 4
    tessel::Ref<tessel::Text> player2Name, player2Prize;
    tessel::Ref<tessel::Text> player3Name, player3Prize;
    tessel::Ref<tessel::Object> player3Block;  // the row of the fourth-ranked seat
    tessel::Ref<tessel::Text> reason;          // who went below zero, and with what
    tessel::Ref<GameManager> gameManager;

    // Finds the scene's table controller.
    void Awake() override;
    // Runs InitWindow.
    void Start() override;
    // Fills the ranking from the table's playerGameDatas; hides the fourth row for three seats; says
    // who ended the match from the table's belowZero.
    void InitWindow();
    // "NAME went below zero: −20" in the game's language for each seat, joined by "; ", each
    // kept on one line by non-breaking spaces.
    static std::string ReasonText(const std::vector<PlayerGameData>& belowZero);
    // Loads "Game" directly: a new match.
    void OnRestart();
    // Loads "Menu" directly.
    void OnExit();

private:
    // The first choice wins; a second press while the scene changes loads nothing more.
    bool chosen_ = false;
};
