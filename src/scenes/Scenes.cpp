#include "scenes/Scenes.h"

#include "engine/scene/SceneManager.h"
#include "scenes/DataStores.h"

void RegisterScenes() {
    tessel::SceneManager::RegisterScene("Import", BuildImportScene);
    tessel::SceneManager::RegisterScene("Main", BuildMainScene);
    tessel::SceneManager::RegisterScene("Globals", BuildGlobalsScene);
    tessel::SceneManager::RegisterScene("LoadingScene", BuildLoadingScene);
    tessel::SceneManager::RegisterScene("Menu", BuildMenuScene);
}
