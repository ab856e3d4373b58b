// The turn loop: the first turn of a round, the active seat, the bots' moves and the passes.
#include "engine/core/Color.h"
#include "engine/core/Random.h"
#include "game/BotPolicy.h"
#include "game/CardController.h"
#include "game/CellController.h"
#include "game/GameManager.h"
#include "game/TableTrace.h"

namespace {

constexpr float kActiveAlpha = 1.0f;
constexpr float kWaitingAlpha = 0.4f;
constexpr float kTurnDelay = 0.5f;

}  // namespace

void GameManager::CheckForFirstTurnPlayer() {
    const TableModel table = Model();
    CardController* first = CardAt(table.FindCard(requiredTurnSuit, requiredTurnValue));
    if (first == nullptr) {
        return;
    }
    whatPlayerIsMakingTurn = first->player;
    SetActivePlayer();
    if (whatPlayerIsMakingTurn != 1) {
        if (CardController* card = GetCardForNextTurn()) {
            LayForBot(*card);
        }
    }
}

void GameManager::SetActivePlayer() {
    for (const auto& panel : players) {
        if (panel) {
            panel->alpha = kWaitingAlpha;
        }
    }
    const bool human = whatPlayerIsMakingTurn == 1;
    if (human) {
        ShowCardsSuitableForTurn();
    }
    yourTurnWanted_ = human;
    if (yourTurn) {
        yourTurn->SetActive(human);
    }
    const auto i = static_cast<std::size_t>(whatPlayerIsMakingTurn - 1);
    if (i < players.size() && players[i]) {
        players[i]->alpha = kActiveAlpha;
    }
}

void GameManager::SetNextPlayer() {
    whatPlayerIsMakingTurn = whatPlayerIsMakingTurn >= totalPlayersInGame ? 1 : whatPlayerIsMakingTurn + 1;
}

CardController* GameManager::GetCardForNextTurn() const {
    const auto i = static_cast<std::size_t>(whatPlayerIsMakingTurn - 1);
    const BotLevel level = i < seatLevels.size() ? seatLevels[i] : BotLevel::normal;
    return CardAt(BotPolicy::Choose(level, Model(), whatPlayerIsMakingTurn, passLog,
                                    [](int lo, int hi) { return tessel::Random::Range(lo, hi); }));
}

void GameManager::NextPlayerTurn() {
    StartCoroutine(NextPlayerTurnIE());
}

tessel::Routine GameManager::NextPlayerTurnIE() {
    // 1. The next seat.
    isHandingOverTurn = true;
    SetNextPlayer();
    // 2. The pause before the seat acts.
    co_await tessel::WaitForSeconds{TableTime(kTurnDelay)};
    // 3. A seat that can lay plays: a bot at once, the human by hand.
    if (DoesPlayerHaveTurns()) {
        isHandingOverTurn = false;
        SetActivePlayer();
        if (whatPlayerIsMakingTurn != 1) {
            if (CardController* card = GetCardForNextTurn()) {
                LayForBot(*card);
            }
        }
        co_return;
    }
    // 4. Otherwise it pays the penalty and passes, without being shown as active.
    const int32_t seat = whatPlayerIsMakingTurn;
    const auto i = static_cast<std::size_t>(seat - 1);
    passLog.Record(Model(), seat);
    UpdatePlayerBalance(-TableModel::kPenalty, seat - 1);
    TableTrace::Pass(roundNumber, seat, playerBanks[i]);
    co_await tessel::WaitForSeconds{TableTime(kTurnDelay)};
    NextPlayerTurn();
}

bool GameManager::CheckForNoCards(int32_t seat) const {
    return Model().HasNoCards(seat);
}

void GameManager::AfterMove(CardController& card) {
    if (CheckForNoCards(card.player)) {
        yourTurnWanted_ = false;  // the round is over: nobody is to play
        CheckForEndGame();
        return;
    }
    if (card.player == 1) {
        SortCards();
    }
    NextPlayerTurn();
}

void GameManager::LayForBot(CardController& card) {
    if (CellController* cell = card.FindCellForCard()) {
        card.DropCardPublic(*cell);
    }
}
