// The turn loop: the first turn of a round, the active seat, the bots' moves and the passes.
#include <string>

#include "engine/core/Color.h"
#include "engine/core/Random.h"
#include "frame/G.h"
#include "frame/Global.h"
#include "game/BotPolicy.h"
#include "game/CardController.h"
#include "game/CellController.h"
#include "game/GameManager.h"
#include "game/TableTrace.h"
#include "localization/LocalizationManager.h"

namespace {

constexpr float kActiveAlpha = 1.0f;
constexpr float kWaitingAlpha = 0.4f;
constexpr float kTurnDelay = 0.5f;

// "{0}'s turn" in the game's language.
std::string TurnLine() {
    LocalizationManager* l10n = G::O ? G::O->L10n.get() : nullptr;
    if (l10n == nullptr || l10n->lang() == tessel::SystemLanguage::Unknown) {
        return "{0}'s turn";
    }
    return l10n->GetText("bot_turn");
}
// A pass's mark stays through the pause after the pass and the next seat's move.
constexpr float kPassShown = 1.2f;

}  // namespace

// The holder of the required card opens the round. When no card matches, the turn and the panels
// stay as they were.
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
    botTurnWanted_ = !human;
    if (botTurn) {
        std::string line = TurnLine();
        if (const auto at = line.find("{0}"); at != std::string::npos) {
            const auto seat = static_cast<std::size_t>(whatPlayerIsMakingTurn - 1);
            line.replace(at, 3,
                         seat < playerNicks.size() && playerNicks[seat] ? playerNicks[seat]->text : "");
        }
        botTurn->text = line;
        botTurn->gameObject().SetActive(!human);
    }
    const auto i = static_cast<std::size_t>(whatPlayerIsMakingTurn - 1);
    if (i < players.size() && players[i]) {
        players[i]->alpha = kActiveAlpha;
    }
}

void GameManager::SetNextPlayer() {
    // With four seats, 4 goes back to 1; from 0 the first seat follows.
    whatPlayerIsMakingTurn = whatPlayerIsMakingTurn >= totalPlayersInGame ? 1 : whatPlayerIsMakingTurn + 1;
}

CardController* GameManager::GetCardForNextTurn() const {
    const auto i = static_cast<std::size_t>(whatPlayerIsMakingTurn - 1);
    // A seat without an entry in seatLevels plays at the normal level.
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
    botTurnWanted_ = false;  // nobody is shown at turn while a seat passes
    StartCoroutine(ShowPass(i));
    UpdatePlayerBalance(-TableModel::kPenalty, seat - 1);
    TableTrace::Pass(roundNumber, seat, playerBanks[i]);
    co_await tessel::WaitForSeconds{TableTime(kTurnDelay)};
    NextPlayerTurn();
}

tessel::Routine GameManager::ShowPass(std::size_t seatIndex) {
    const tessel::Ref<tessel::Object> mark = seatIndex < passMarks.size() ? passMarks[seatIndex] : nullptr;
    if (!mark) {
        co_return;
    }
    mark->SetActive(true);
    co_await tessel::WaitForSeconds{TableTime(kPassShown)};
    if (mark) {
        mark->SetActive(false);
    }
}

bool GameManager::CheckForNoCards(int32_t seat) const {
    return Model().HasNoCards(seat);
}

void GameManager::AfterMove(CardController& card) {
    if (CheckForNoCards(card.player)) {
        yourTurnWanted_ = false;  // the round is over: nobody is to play
        botTurnWanted_ = false;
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
