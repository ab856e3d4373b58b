#include "screens/GameOverController.h"

#include <string>

#include "engine/core/Color.h"
#include "game/GameManager.h"
#include "screens/WindowServices.h"

namespace {

constexpr tessel::Color kNegative{0.7882353f, 0.25882354f, 0.0f, 1.0f};

// A balance below zero with a real minus sign, as the reason line prints it.
std::string Signed(int32_t balance) {
    return balance < 0 ? "\xE2\x88\x92" + std::to_string(-static_cast<int64_t>(balance))
                       : std::to_string(balance);
}

// A rank's name and balance; the balance in the negative colour below 0, else as the template has it.
void ShowRank(const PlayerGameData& entry, tessel::Text* name, tessel::Text* prize) {
    if (name != nullptr) {
        name->text = entry.name;
    }
    if (prize != nullptr) {
        prize->text = std::to_string(entry.balance);
        if (entry.balance < 0) {
            prize->color = kNegative;
        }
    }
}

}  // namespace

std::string GameOverController::ReasonText(const std::vector<PlayerGameData>& belowZero) {
    const std::string pattern = WindowServices::Text("went_below_zero", "{0} went below zero: {1}");
    std::string text;
    for (const PlayerGameData& seat : belowZero) {
        std::string line = pattern;
        if (const auto at = line.find("{0}"); at != std::string::npos) {
            line.replace(at, 3, seat.name);
        }
        if (const auto at = line.find("{1}"); at != std::string::npos) {
            line.replace(at, 3, Signed(seat.balance));
        }
        // A seat's words stay on one line: lines break only between seats.
        std::string kept;
        for (char c : line) {
            kept += c == ' ' ? std::string("\xC2\xA0") : std::string(1, c);
        }
        text += (text.empty() ? "" : "; ") + kept;
    }
    return text;
}

void GameOverController::Awake() {
    gameManager = tessel::Object::FindObjectOfType<GameManager>();
}

void GameOverController::Start() {
    InitWindow();
}

void GameOverController::InitWindow() {
    if (!gameManager || gameManager->playerGameDatas.empty()) {
        return;
    }
    const auto& ranking = gameManager->playerGameDatas;
    const PlayerGameData& first = ranking.front();
    // 1. Applause when the human wins the match.
    if (first.id == 0) {
        WindowServices::PlaySound("aplo");
    }
    // 2. and 3. The winner and the winner's balance.
    if (title) {
        title->text = WindowServices::Text("winner", "Winner") + " - " + first.name + "!";
    }
    if (grandWinnerPrize) {
        grandWinnerPrize->text = std::to_string(first.balance);
    }
    // 4. The second and third places.
    if (ranking.size() > 1) {
        ShowRank(ranking[1], player1Name.get(), player1Prize.get());
    }
    if (ranking.size() > 2) {
        ShowRank(ranking[2], player2Name.get(), player2Prize.get());
    }
    if (reason) {
        reason->text = ReasonText(gameManager->belowZero);
    }
    // 5. The fourth place only in a match of four.
    if (ranking.size() != 4) {
        if (player3Block) {
            player3Block->SetActive(false);
        }
    } else {
        ShowRank(ranking[3], player3Name.get(), player3Prize.get());
    }
}

void GameOverController::OnRestart() {
    if (chosen_) {
        return;
    }
    chosen_ = true;
    WindowServices::LoadSceneDirectly("Game");
}

void GameOverController::OnExit() {
    if (chosen_) {
        return;
    }
    chosen_ = true;
    WindowServices::LoadSceneDirectly("Menu");
}
