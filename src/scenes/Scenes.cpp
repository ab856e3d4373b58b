/*
 * Registers the art and animations first and the scene builders after them, each builder as a
 * function stored under the name its scene is loaded by.
 */
#include "scenes/Scenes.h"

#include "engine/scene/SceneManager.h"
#include "scenes/ButtonAnimations.h"
#include "scenes/CardImages.h"
#include "scenes/DataStores.h"
#include "scenes/TableArt.h"
#include "scenes/UiImages.h"
#include "scenes/WindowAnimations.h"

void RegisterScenes() {
    // Resources the scenes' templates refer to by path.
    RegisterButtonAnimations();
    RegisterWindowAnimations();
    RegisterCardImages();
    RegisterUiImages();
    RegisterTableArt();

    // Other code relies on these exact names: Adonis loads "Profile", and AutoPlayer compares with
    // "LoadingScene", "Menu" and "Game".
    tessel::SceneManager::RegisterScene("Import", BuildImportScene);
    tessel::SceneManager::RegisterScene("Main", BuildMainScene);
    tessel::SceneManager::RegisterScene("Globals", BuildGlobalsScene);
    tessel::SceneManager::RegisterScene("LoadingScene", BuildLoadingScene);
    tessel::SceneManager::RegisterScene("Menu", BuildMenuScene);
    // The one scene registered with a list of resource paths beside its builder.
    tessel::SceneManager::RegisterScene("Game", BuildGameScene,
                                        {"Cards/1", "Cards/Cover", "Table/Art", "Table/Felt"});
    tessel::SceneManager::RegisterScene("Profile", BuildProfileScene);
    tessel::SceneManager::RegisterScene("Reset", BuildResetScene);
}
