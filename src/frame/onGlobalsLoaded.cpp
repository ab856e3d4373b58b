/*
 * Checks the chosen scene index at start and hands the matching list entry to the scene loader.
 */
#include "frame/onGlobalsLoaded.h"

#include "engine/core/Debug.h"
#include "frame/G.h"
#include "frame/Global.h"
#include "frame/SceneLoader.h"

void onGlobalsLoaded::Start() {
    // A negative value would become a huge index in this unsigned type, so the upper bound check
    // catches it too.
    const auto index = static_cast<std::size_t>(nextSceneIndex);
    if (index < 1) {
        return;
    }
    if (index >= scenesIndexes.size()) {
        tessel::Debug::LogError("onGlobalsLoaded: scene index " + std::to_string(index) +
                                " is outside scenesIndexes (" + std::to_string(scenesIndexes.size()) +
                                " entries); no scene is loaded");
        return;
    }
    G::O->SceneLoader->Load(scenesIndexes[index]);
}
