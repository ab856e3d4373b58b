#include "scenes/Scenes.h"

#include "engine/scene/SceneManager.h"

void RegisterScenes() {
    tessel::SceneManager::RegisterScene("Globals", BuildGlobalsScene);
    tessel::SceneManager::RegisterScene("LoadingScene", BuildLoadingScene);
    tessel::SceneManager::RegisterScene("Menu", BuildMenuScene);
}
