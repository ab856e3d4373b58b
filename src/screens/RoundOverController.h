#pragma once

#include "engine/core/Ref.h"
#include "engine/ui/Text.h"
#include "ui/PopupController.h"

class GameManager;

// The round-over window: names the round's winner and the bank won; its continue control pays the
// bank out and leads to the next round.
class RoundOverController : public PopupController {
public:
    tessel::Ref<tessel::Text> title;  // the winner line
    tessel::Ref<tessel::Text> value;  // the bank won
    tessel::Ref<GameManager> gameManager;

    // Finds the scene's table controller.
    void Awake() override;
    // Runs InitWindow.
    void Start() override;
    // Fills the labels from the table: the bank, and the winner's name with "broke_the_bank".
    void InitWindow();
    // Counts the round, shows an interstitial every third round, starts the payout to the winner on
    // the table controller and hides the window. Only the first press counts: the window pays once.
    void OnContinue();

private:
    bool continued_ = false;
};
