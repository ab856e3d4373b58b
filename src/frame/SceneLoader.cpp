/*
 * Drives a scene change as a small state machine fed by engine events. Load records the names and
 * starts either a direct load, finished by the sceneLoaded event, or the loading-scene path: there
 * sceneLoaded starts LoadingRoutine, whose background operation ends in OnAsyncOperationCompleted.
 * On that path redirectable_ and then loading.op mark the stage reached and decide whether Load
 * redirects, is ignored or starts afresh.
 */
#include "frame/SceneLoader.h"

#include "engine/platform/Application.h"
#include "engine/scene/Resources.h"
#include "engine/scene/SceneManager.h"
#include "frame/LogText.h"

using tessel::LoadSceneMode;
using tessel::SceneManager;

void SceneLoader::Load(const std::string& sceneName) {
    if (loading.op) {
        return;
    }
    if (redirectable_) {
        // One loading scene and one routine are already on their way; they take the new name.
        nextSceneName = sceneName;
        return;
    }
    const tessel::Scene* active = SceneManager::GetActiveScene();
    prevSceneName = active != nullptr ? active->name() : std::string();
    nextSceneName = sceneName;
    // A finished change leaves isDone true; without this reset the next LoadingRoutine would skip
    // its loop and never allow activation.
    loading = Loading{};

    if (loadingSceneName.empty()) {
        // Subscribed before the load call, so an event raised within that call is not missed.
        AwaitLoaded(Awaiting::NextScene);
        SceneManager::LoadScene(nextSceneName, LoadSceneMode::Single);
        // A name that is not registered would leave the handler waiting for a scene that does not
        // come.
        if (!SceneManager::IsRegistered(nextSceneName)) {
            StopAwaitingLoaded();
        }
        return;
    }
    redirectable_ = true;
    AwaitLoaded(Awaiting::LoadingScene);
    SceneManager::LoadScene(loadingSceneName, LoadSceneMode::Additive);
    if (!SceneManager::IsRegistered(loadingSceneName)) {
        StopAwaitingLoaded();
        redirectable_ = false;
    }
}

// Both handlers capture this, so they must be gone before the object is.
void SceneLoader::OnDestroy() {
    StopAwaitingLoaded();
    if (loading.op) {
        loading.op->completed.RemoveListener(completedHandler_);
    }
}

// At most one sceneLoaded subscription exists; a call during a wait only changes what is awaited.
void SceneLoader::AwaitLoaded(Awaiting what) {
    awaiting_ = what;
    if (!loadedHandler_) {
        loadedHandler_ = SceneManager::sceneLoaded().AddListener(
            [this](tessel::Scene& scene, LoadSceneMode) { OnSceneLoaded(scene); });
    }
}

void SceneLoader::StopAwaitingLoaded() {
    if (loadedHandler_) {
        SceneManager::sceneLoaded().RemoveListener(loadedHandler_);
    }
    loadedHandler_ = {};
    awaiting_ = Awaiting::Nothing;
}

void SceneLoader::OnSceneLoaded(tessel::Scene& scene) {
    // Other scenes may finish loading meanwhile; only the awaited one moves the change on.
    switch (awaiting_) {
        case Awaiting::NextScene:
            if (scene.name() == nextSceneName) {
                // The wait ends before listeners run: one of them may call Load, and stopping
                // afterwards would cancel the wait that call set up.
                StopAwaitingLoaded();
                RaiseSceneChanged();
            }
            break;
        case Awaiting::LoadingScene:
            if (scene.name() == loadingSceneName) {
                StopAwaitingLoaded();
                OnLoadingSceneShown();
            }
            break;
        case Awaiting::Nothing:
            break;
    }
}

void SceneLoader::OnLoadingSceneShown() {
    if (!prevSceneName.empty()) {
        (void)SceneManager::UnloadSceneAsync(prevSceneName);
    }
    tessel::Resources::UnloadUnusedAssets();
    StartCoroutine(LoadingRoutine());
}

tessel::Routine SceneLoader::LoadingRoutine() {
    print("Loading started");
    print("DEVICE ID: " + tessel::Application::deviceUniqueIdentifier());
    // During this wait Load can still change nextSceneName, which is read only afterwards.
    co_await tessel::NextFrame{};

    // Cleared before the null check, so that a load that could not start does not leave later
    // calls merely redirecting.
    redirectable_ = false;
    std::shared_ptr<tessel::AsyncOperation> op =
        SceneManager::LoadSceneAsync(nextSceneName, LoadSceneMode::Additive);
    if (!op) {
        // Nothing to load: the loading scene stays shown and the loader is free again.
        co_return;
    }
    loading.op = op;
    op->allowSceneActivation = false;
    completedHandler_ =
        op->completed.AddListener([this](tessel::AsyncOperation& done) { OnAsyncOperationCompleted(done); });

    // The completion handler sets isDone and so ends the loop. With progress 0, 0.4, 0.4, 0.9 the
    // listeners hear 0.4 and 0.9 once each, and 0.9 releases the activation held back above.
    while (!loading.isDone) {
        const float progress = op->progress();
        if (progress != loading.progress) {
            print("Loading progress: " + Vare::FloatText(progress));
            loading.progress = progress;
            ProgressListeners.Invoke(nextSceneName, progress);
            if (loading.progress >= 0.9f) {
                op->allowSceneActivation = true;
            }
        }
        co_await tessel::NextFrame{};
    }
}

void SceneLoader::OnAsyncOperationCompleted(tessel::AsyncOperation& op) {
    op.completed.RemoveListener(completedHandler_);
    completedHandler_ = {};
    loading.progress = 1.0f;
    loading.isDone = true;
    print("Loading progress: " + Vare::FloatText(loading.progress));
    if (tessel::Scene* next = SceneManager::GetSceneByName(nextSceneName)) {
        SceneManager::SetActiveScene(*next);
    }
    ProgressListeners.Invoke(nextSceneName, 1.0f);
    if (unloadLoadingScene) {
        PerformWithDelay(delayBeforHideLoadingScene, [this] { HideLoadingScene(); });
    }
    RaiseSceneChanged();
    print("Loading completed");
}

void SceneLoader::RaiseSceneChanged() {
    // Copies: a listener may start the next change, which rewrites the names.
    const std::string previous = prevSceneName;
    const std::string next = nextSceneName;
    OnSceneChanged.Invoke(previous, next);
}

void SceneLoader::HideLoadingScene() {
    (void)SceneManager::UnloadSceneAsync("LoadingScene");
    tessel::Resources::UnloadUnusedAssets();
    // Frees the loader: Load returns early as long as op is set.
    loading.op.reset();
}
