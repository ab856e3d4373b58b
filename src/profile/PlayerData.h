#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "backend/ResponseData.h"

#include "engine/core/Behaviour.h"

// The player profile on the globals object, reached as G::O->PlayerData. It mirrors the profile
// variables of the metrics store in fields, keeps the round log and the match history, derives the
// six records from them and adds finished matches to the lifetime totals. The fields hold the
// values of the last UpdateVariables (or changeMoney): writes of other components are not seen.
// Main thread only.
class PlayerData : public tessel::Behaviour {
public:
    // The player's backend identifier; 0 while the player has none.
    int32_t id = 0;
    int32_t level = 1;
    int32_t exp = 0;
    int32_t energy = 0;
    int32_t money = 0;
    std::string username;
    // Seconds until the next free energy; computed by createNotifications, read by nothing.
    int32_t secLeft = 0;
    // A match has been recorded; the main menu reads and clears it.
    bool showAdsInMenu = false;
    // The player left a match early; the main menu reads and clears it.
    bool checkInterrupted = false;

    // Counters only the leftover change operations touch; never stored.
    int32_t moneyPatrol = 0;
    int32_t stops = 0;
    int32_t fines = 0;

    // The current time, Unix seconds (UTC). Replaceable so that tests can hold the clock still.
    std::function<int32_t()> clock;

    PlayerData();

    // GameStart; then, when a backend is configured and the player has no id yet, registers them.
    void Start() override;
    // On a resume of a registered player (id 1 or more) logs "UNPAUSED" and runs UpdateServerData;
    // a pause does nothing.
    void OnApplicationPause(bool pause) override;

    // Sends the profile report (or, while id is 0, the registration) to the backend action
    // "gateway". Delivery numbers applied since the last answer follow as "confirm". Does nothing
    // when no backend is configured.
    void UpdateServerData();
    // Applies the backend's answer: stores a new id, adds delivered money. A delivery that carries a
    // number is applied once, whatever number of times it arrives.
    void netListener(const ResponseData& response);
    // The backend refused the last report (it knows neither this player nor this game's secret);
    // cleared by an answer it accepts. The settings window says so.
    bool syncRefused = false;
    // The delivery numbers applied and not yet confirmed to the backend, oldest first.
    std::vector<int64_t> AppliedDeliveries();
    // The highest delivery number applied so far; 0 for none. A number at or below it is not paid.
    int64_t HighestDelivery();

    // UpdateVariables; sets up the local-notification package; createNotifications one second later.
    void GameStart();
    // Reloads the fields from the metrics store. An empty username becomes the default name of the
    // language ("Player", «Игрок») in the field and the store, an empty free_energy_time text "0".
    // A missing variable raises the store's error.
    void UpdateVariables();
    // Adds to the stored money, floored at 0, and keeps the result in money.
    void changeMoney(int32_t moneyValue);
    // Adds to the stored experience, floored at 0.
    void changeExp(int32_t expValue);
    // Adds to the stored energy, with no floor.
    void changeEnergy(int32_t energyValue);
    void changeMoneyPatrol(int32_t moneyValue) { moneyPatrol += moneyValue; }
    void changeStops(int32_t stopsValue) { stops += stopsValue; }
    void changeFines(int32_t finesValue) { fines += finesValue; }
    // secLeft = free_energy_time + 3600 - now. Schedules no notification.
    void createNotifications();

    // Drops round-log rows older than 24 hours, computes the six records from what remains, the
    // match history and round_wins, stores each record beaten and shows the lowest-numbered one
    // beaten in the achievement banner of the scene's popup factory (none when the scene has none).
    void CheckingForRecords();
    // Adds the finished match to the lifetime totals and to the match history, which keeps the
    // latest 21; winner_id is the seat with the highest balance (1 is the player). Sets showAdsInMenu.
    void recordMatchResult(int32_t money, int32_t rounds, int32_t duration, int32_t winner_id);

private:
    // netListener; confirmed are the numbers the answered report carried, forgotten once the
    // backend has answered that report.
    void ApplyAnswer(const ResponseData& response, const std::vector<int64_t>& confirmed);
    void StoreAppliedDeliveries(const std::vector<int64_t>& numbers);
};
