/*
 * Runs the progress reset as one coroutine, from the first wait to the loading of the next scene.
 * Each step checks the global objects it uses, so when one is missing that step is skipped and the
 * sequence still goes on.
 */
#include "screens/Adonis.h"

#include "data/DataManager.h"
#include "engine/core/Debug.h"
#include "frame/G.h"
#include "frame/Global.h"
#include "frame/SceneLoader.h"
#include "profile/PlayerData.h"

void Adonis::Start() {
    StartCoroutine(Sequence());
}

tessel::Routine Adonis::Sequence() {
    co_await tessel::WaitForSeconds{2.0f};
    ResetProgress();
    // Comes after the reset, so the profile starts again once the store has been rewritten.
    if (G::O && G::O->PlayerData) {
        G::O->PlayerData->GameStart();
    }
    co_await tessel::WaitForSeconds{1.0f};
    ReturnToGame();
}

void Adonis::ResetProgress() {
    DataManager* metrics = G::O ? G::O->Metrics.get() : nullptr;
    if (metrics == nullptr) {
        tessel::Debug::LogWarning("No metrics store to reset");
        return;
    }
    // A copy: writing may touch the store's own bookkeeping.
    const auto declared = metrics->dataVariablesDeclaration;
    for (const DataVariableInitializer& variable : declared) {
        metrics->SetVariable(variable.name, variable.number);
        metrics->SetVariable(variable.name, variable.text);
    }
    print("PROGRESS RESET");
}

void Adonis::ReturnToGame() {
    if (G::O && G::O->SceneLoader) {
        G::O->SceneLoader->Load("Profile");
    }
}
