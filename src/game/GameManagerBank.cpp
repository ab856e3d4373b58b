// The money: fees, penalties and payouts with their coins, the end of a round and of the match.
#include <algorithm>
#include <functional>
#include <optional>
#include <string>

#include "data/DataManager.h"
#include "data/MetricsTypes/achievements_log.h"
#include "engine/anim/Animator.h"
#include "engine/core/Color.h"
#include "engine/core/Debug.h"
#include "engine/core/Time.h"
#include "engine/sqlite/SQLiteException.h"
#include "engine/sqlite/SQLiteTransaction.h"
#include "frame/G.h"
#include "frame/Global.h"
#include "frame/UNIXTime.h"
#include "game/CellController.h"
#include "game/GameManager.h"
#include "game/TableServices.h"
#include "game/TableTrace.h"
#include "ui/PopupGUI.h"

namespace {

constexpr float kCoinFlight = 0.5f;
constexpr tessel::Color kOrange{0.9254902f, 0.57254905f, 0.0f, 1.0f};
constexpr tessel::Color kRed{0.7529412f, 0.12941177f, 0.0f, 1.0f};

DataManager* Metrics() {
    return G::O && G::O->Metrics ? G::O->Metrics.get() : nullptr;
}

int32_t ReadInt(DataManager& metrics, const std::string& name) {
    return metrics.GetVariable(name).Integer();
}

// The factory of the scene, when it can open the window of that template.
PopupGUI* Windows(tessel::Prefab PopupGUI::*windowTemplate, const char* what) {
    PopupGUI* factory = G::O && G::O->popupGUI ? G::O->popupGUI.get() : nullptr;
    if (factory == nullptr || !(factory->*windowTemplate)) {
        tessel::Debug::LogWarning(std::string("No ") + what + " window to show");
        return nullptr;
    }
    return factory;
}

// The store has told the player already (a save problem); the log says what was not kept.
void NotSaved(const std::string& what, const tessel::SQLiteException& error) {
    tessel::Debug::LogWarning(what + " was not saved and the game plays on: " + error.Message());
}

}  // namespace

std::string GameManager::BalanceText(int32_t balance) {
    return std::to_string(balance) + " <sprite=\"IconMoney\" index=0>";
}

tessel::Routine GameManager::UpdatePlayerBalanceAnimation(int32_t value, int32_t i) {
    const auto seat = static_cast<std::size_t>(i);
    // 1. The seat's balance changes at once.
    playerBanks[seat] += value;
    if (playerBalances[seat]) {
        playerBalances[seat]->text = BalanceText(playerBanks[seat]);
    }
    ColourBalance(i);
    // 2. The bank follows a frame later.
    co_await tessel::NextFrame{};
    // 3. A payout leaves the bank at once.
    if (value >= 0) {
        bank -= value;
        ShowBank();
        co_return;
    }
    // 4. A payment flies to the bank as a coin.
    tessel::Ref<tessel::Object> coin;
    tessel::Vector3 start;
    tessel::Vector3 end;
    if (moneyPrefab && playerBalances[seat] && bankValue) {
        start = playerBalances[seat]->transform().position();
        end = bankValue->transform().position();
        tessel::Object& made = tessel::Instantiate(moneyPrefab, draggedCardsLayer.get());
        made.transform().SetPosition(start);
        made.transform().SetLocalScale(tessel::Vector3::one());
        coin = made;
    }
    // 5. The coin flies from the balance to the bank.
    const float flight = TableTime(kCoinFlight);
    float timer = 0.0f;
    while (timer <= flight) {
        timer += tessel::Time::deltaTime();
        const float t = std::clamp(timer / flight, 0.0f, 1.0f);
        if (coin) {
            coin->transform().SetPosition(start + (end - start) * t);
        }
        co_await tessel::NextFrame{};
    }
    // 6. It lands.
    if (coin) {
        tessel::Destroy(*coin);
    }
    TableServices::PlaySound("coin");
    bank -= value;
    ShowBank();
}

void GameManager::UpdatePlayerBalance(int32_t value, int32_t i) {
    StartCoroutine(UpdatePlayerBalanceAnimation(value, i));
}

void GameManager::UpdatePlayerBalancePublic(int32_t value, int32_t i) {
    UpdatePlayerBalance(value, i);
}

tessel::Routine GameManager::SendMoneyToBank() {
    // 1. A short pause after the deal.
    co_await tessel::WaitForSeconds{TableTime(0.1f)};
    // 2. Every seat pays its fee; their coins fly together.
    for (int32_t i = 0; i < totalPlayersInGame; ++i) {
        UpdatePlayerBalance(-TableModel::kFee, i);
    }
    // 3. The coins land.
    co_await tessel::WaitForSeconds{TableTime(0.5f)};
    // 4. The holder of the first card starts.
    CheckForFirstTurnPlayer();
}

tessel::Routine GameManager::SendMoneyFromBank(int32_t seat) {
    // 1. A short pause after the window closes.
    co_await tessel::WaitForSeconds{TableTime(0.1f)};
    // 2. The winner takes the bank.
    UpdatePlayerBalance(bank, seat - 1);
    // 3. Then the next round.
    StartCoroutine(InitVarsBetweenRounds());
}

void GameManager::GameEnded() {
    StartCoroutine(SendMoneyFromBank(whatPlayerIsMakingTurn));
}

tessel::Routine GameManager::InitVarsBetweenRounds() {
    // 1. Save the match, clear the table. The balances go together: a stop between two of them
    // would resume the match with money no payout left.
    if (DataManager* metrics = Metrics()) {
        try {
            tessel::SQLiteTransaction save(metrics->Database());
            for (int32_t seat = 1; seat <= totalPlayersInGame; ++seat) {
                metrics->SetVariable("save_p" + std::to_string(seat) + "_points",
                                     playerBanks[static_cast<std::size_t>(seat - 1)]);
            }
            save.Commit();
        } catch (const tessel::SQLiteException& error) {
            NotSaved("The payout", error);
        }
    }
    whatPlayerIsMakingTurn = 0;
    requiredTurnSuit = TableModel::kFirstSuit;
    requiredTurnValue = TableModel::kFirstValue;
    for (const auto& cell : cellControllers) {
        if (cell) {
            cell->isOccupied = false;
        }
    }
    // 2. The table stays empty a moment.
    co_await tessel::WaitForSeconds{TableTime(0.8f)};
    // 3. The next round: deal, then the fees.
    ShuffleAndDrawCards();
    StartCoroutine(SendMoneyToBank());
}

void GameManager::CheckForEndGame() {
    // 1. Any negative balance ends the match.
    const bool isFinalRound = Model().IsFinalRound();
    TableTrace::Round(roundNumber, whatPlayerIsMakingTurn, bank);
    // The round's row, the saved match and, after the last round, the match's result are stored as
    // one: a stop part way would resume a match whose round is already logged, or lose its result.
    DataManager* metrics = Metrics();
    std::optional<tessel::SQLiteTransaction> store;
    if (metrics != nullptr && metrics->sqlite() != nullptr) {
        store.emplace(*metrics->sqlite());
    }
    // A write that fails (a full disk) takes the whole unit back; the match plays on unsaved.
    bool saving = metrics != nullptr;
    const auto save = [&](const std::function<void()>& writes) {
        if (!saving) {
            return;
        }
        try {
            writes();
        } catch (const tessel::SQLiteException& error) {
            saving = false;
            store.reset();  // rolls back what of the unit was written
            NotSaved(isFinalRound ? "The match" : "The round", error);
        }
    };
    // 2. The round's row of the log, with the records check.
    save([&] { LogRoundResults(isFinalRound); });
    // 3. A match saved for the first time resumes from the balances it started with, not from the
    // cleared ones of the match before (a last round clears the saved match below, in the same unit).
    save([&] {
        if (!isFinalRound && ReadInt(*metrics, "save_last_bot_id") == 0) {
            for (int32_t seat = 1; seat <= totalPlayersInGame; ++seat) {
                metrics->SetVariable("save_p" + std::to_string(seat) + "_points", startMoney);
            }
        }
        metrics->SetVariable("save_last_bot_id", botsID);
        metrics->SetVariable("save_bot_level", SeatLevelsSetting(seatLevels));
        metrics->SetVariable("save_players_number", totalPlayersInGame);
    });
    // 4. The next round waits for the round-over window.
    if (!isFinalRound) {
        save([&] {
            if (store) {
                store->Commit();
            }
        });
        if (PopupGUI* windows = Windows(&PopupGUI::roundOverWindow, "round-over")) {
            windows->ShowRoundOverPopup();
        }
        tessel::Debug::Log("ROUND ENDED");
        return;
    }
    // 5. The last round's winner takes the bank; the window says who went below zero first, as the
    // payout may lift a seat above it again.
    belowZero.clear();
    for (std::size_t i = 0; i < playerBanks.size(); ++i) {
        if (playerBanks[i] < 0) {
            belowZero.push_back(
                {playerBanks[i], playerNicks[i] ? playerNicks[i]->text : "", static_cast<int32_t>(i)});
        }
    }
    UpdatePlayerBalance(bank, whatPlayerIsMakingTurn - 1);
    // 6. The ranking.
    playerGameDatas.clear();
    for (std::size_t i = 0; i < playerBanks.size(); ++i) {
        PlayerGameData entry;
        entry.id = static_cast<int32_t>(i);
        entry.balance = playerBanks[i];
        entry.name = playerNicks[i] ? playerNicks[i]->text : "";
        playerGameDatas.push_back(entry);
    }
    std::stable_sort(playerGameDatas.begin(), playerGameDatas.end(),
                     [](const PlayerGameData& a, const PlayerGameData& b) { return a.balance > b.balance; });
    // 7. to 9. The match's result.
    save([&] {
        const int32_t currentGame = ReadInt(*metrics, "current_game_id");
        int32_t rounds = 0;
        int32_t duration = 0;
        for (const auto& row : metrics->GetTableData<MetricsTypes::achievements_log>()) {
            if (row->game_id == currentGame) {
                ++rounds;
                duration += row->duration;
            }
        }
        TableServices::RecordMatchResult(playerBanks[0], rounds, duration, playerGameDatas.front().id + 1);
        metrics->SetVariable("current_game_id", static_cast<int64_t>(currentGame) + 1);
    });
    // 10. The game-over window shows the ranking.
    if (PopupGUI* windows = Windows(&PopupGUI::gameOverWindow, "game-over")) {
        windows->ShowGameOverPopup();
    }
    // 11. Nothing to resume; the fourth saved balance is not read while no bot row is saved.
    save([&] {
        metrics->SetVariable("save_last_bot_id", 0);
        metrics->SetVariable("save_players_number", 0);
        for (int32_t seat = 1; seat <= 3; ++seat) {
            metrics->SetVariable("save_p" + std::to_string(seat) + "_points", 0);
        }
        if (store) {
            store->Commit();
        }
    });
    // 12. The line the autoplay and the tests wait for.
    tessel::Debug::Log("GAME ENDED");
}

void GameManager::LogRoundResults(bool isFinalRound) {
    DataManager* metrics = Metrics();
    if (metrics == nullptr) {
        return;
    }
    const int32_t now = Vare::UNIXTime::GameNow();
    auto row = std::make_shared<MetricsTypes::achievements_log>();
    row->game_id = gameID;
    row->duration = now - startRoundTime;
    row->date = now;
    row->prize = bank;
    row->player_id = whatPlayerIsMakingTurn;
    row->final_round = isFinalRound ? 1 : 0;
    metrics->AddRowData(row);
    if (whatPlayerIsMakingTurn == 1) {
        metrics->SetVariable("round_wins", metrics->GetVariable("round_wins").number + 1.0f);
    }
    TableServices::CheckingForRecords();
}

void GameManager::ColourBalance(int32_t seatIndex) {
    const auto i = static_cast<std::size_t>(seatIndex);
    if (playerBalances[i]) {
        playerBalances[i]->color = playerBanks[i] < 0 ? kRed : kOrange;
    }
}

void GameManager::ShowBank() {
    if (!bankValue) {
        return;
    }
    bankValue->text = std::to_string(bank);
    if (auto* animator = bankValue->GetComponent<tessel::Animator>()) {
        animator->Play("Money Scale");
    }
}
