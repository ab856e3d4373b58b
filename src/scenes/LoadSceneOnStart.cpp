/*
 * Hands sceneName to SceneManager in Start, so set it beforehand.
 */
#include "scenes/LoadSceneOnStart.h"

#include "engine/scene/SceneManager.h"

void LoadSceneOnStart::Start() {
    tessel::SceneManager::LoadScene(sceneName);
}
