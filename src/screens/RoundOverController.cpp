#include "screens/RoundOverController.h"

#include <string>

#include "engine/core/Object.h"
#include "game/GameManager.h"
#include "screens/WindowServices.h"

void RoundOverController::Awake() {
    gameManager = tessel::Object::FindObjectOfType<GameManager>();
}

void RoundOverController::Start() {
    InitWindow();
}

void RoundOverController::InitWindow() {
    if (!gameManager) {
        return;
    }
    GameManager& table = *gameManager;
    // 1. The bank is not paid out yet.
    if (value) {
        value->text = std::to_string(table.bank);
    }
    // 2. The active seat laid the round's last card.
    const auto winner = static_cast<std::size_t>(table.whatPlayerIsMakingTurn - 1);
    std::string name;
    if (winner < table.playerNicks.size() && table.playerNicks[winner]) {
        name = table.playerNicks[winner]->text;
    }
    if (title) {
        title->text = name + " " + WindowServices::Text("broke_the_bank", "takes the bank!");
    }
    // 3. Applause when the human takes the bank.
    if (table.whatPlayerIsMakingTurn == 1) {
        WindowServices::PlaySound("aplo");
    }
}

void RoundOverController::OnContinue() {
    // A press while the window hides would pay the bank again and deal a second time.
    if (continued_) {
        return;
    }
    continued_ = true;
    // 1. and 2. The round is counted; every third one shows an interstitial.
    WindowServices::Increment("rounds_played");
    const int32_t rounds = WindowServices::ReadInt("rounds_played");
    if (rounds % 3 == 0) {
        WindowServices::ShowInterstitial();
    }
    // 3. The payout runs on the table controller, so it goes on after the window is gone.
    if (gameManager) {
        gameManager->StartCoroutine(gameManager->SendMoneyFromBank(gameManager->whatPlayerIsMakingTurn));
    }
    // 4. The window hides.
    Hide();
}
