#include "screens/MainMenuController.h"

#include <cstdint>

#include "data/DataManager.h"
#include "frame/G.h"
#include "frame/Global.h"
#include "frame/SceneLoader.h"

namespace {

DataManager* Metrics() {
    return G::O ? G::O->Metrics.get() : nullptr;
}

}  // namespace

void MainMenuController::Start() {
    setSwitchState(false);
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
