#include "screens/MainMenuController.h"

#include <cstdint>

#include "data/DataManager.h"
#include "frame/G.h"
#include "frame/Global.h"
#include "frame/SceneLoader.h"
#include "game/BotLevel.h"

namespace {

DataManager* Metrics() {
    return G::O ? G::O->Metrics.get() : nullptr;
}

}  // namespace

void MainMenuController::Start() {
    setSwitchState(false);
    setLevelState(false);
}

void MainMenuController::setLevelState(bool doSwitch) {
    DataManager* metrics = Metrics();
    if (metrics == nullptr || !levelAnimator) {
        tessel::Debug::LogWarning("The strength switch needs the metrics store and its animator");
        return;
    }
    // A setting per seat (from the autoplay) shows as the first bot's strength.
    const BotLevel stored = SeatLevels(metrics->GetVariable("bot_level").text.value_or(""), 2)[1];
    if (!doSwitch) {
        levelAnimator->Play("Level" + std::string(stored == BotLevel::easy   ? "Easy"
                                                  : stored == BotLevel::hard ? "Hard"
                                                                             : "Normal"));
        levelAnimator->StopPlayback();
        return;
    }
    const BotLevel next = stored == BotLevel::easy     ? BotLevel::normal
                          : stored == BotLevel::normal ? BotLevel::hard
                                                       : BotLevel::easy;
    levelAnimator->Rebind();
    levelAnimator->Play(next == BotLevel::normal ? "LevelTurnNormal"
                        : next == BotLevel::hard ? "LevelTurnHard"
                                                 : "LevelTurnEasy");
    metrics->SetVariable("bot_level", BotLevelName(next));
}

void MainMenuController::ToggleBotLevel() {
    setLevelState(true);
}

void MainMenuController::setSwitchState(bool doSwitch) {
    DataManager* metrics = Metrics();
    if (metrics == nullptr || !switcherAnimator) {
        tessel::Debug::LogWarning("The seat switch needs the metrics store and its animator");
        return;
    }
    const auto seats = static_cast<std::int32_t>(metrics->GetVariable("players_number").number);
    if (!doSwitch) {
        switcherAnimator->Play(seats == 3 ? "SwitcherOff" : "SwitcherOn");
        switcherAnimator->StopPlayback();
        return;
    }
    switcherAnimator->Rebind();
    if (seats == 3) {
        switcherAnimator->Play("SwitcherTurnOn");
        metrics->SetVariable("players_number", 4);
    } else {
        switcherAnimator->Play("SwitcherTurnOff");
        metrics->SetVariable("players_number", 3);
    }
}

void MainMenuController::TogglePlayerNumber() {
    setSwitchState(true);
}

void MainMenuController::StartGame() {
    if (starting_) {
        return;
    }
    if (!G::O || !G::O->SceneLoader) {
        tessel::Debug::LogWarning("No scene loader to open the game with");
        return;
    }
    starting_ = true;
    G::O->SceneLoader->Load("Game");
}
