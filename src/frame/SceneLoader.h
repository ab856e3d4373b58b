#pragma once

#include <memory>
#include <string>

#include "engine/core/Event.h"
#include "engine/core/Routine.h"
#include "engine/scene/AsyncOperation.h"
#include "engine/scene/Scene.h"
#include "frame/VareBehavior.h"

// Replaces the active scene by another. With a loading scene it shows that scene on top, unloads
// the old scene, loads the new one in the background reporting progress, activates it and hides
// the loading scene after a delay; without one it loads the new scene in single mode.
class SceneLoader : public VareBehavior {
public:
    // The load in progress; op set means busy.
    struct Loading {
        std::shared_ptr<tessel::AsyncOperation> op;
        float progress = 0.0f;
        bool isDone = false;
    };

    // Empty: direct loading. The hide step always unloads "LoadingScene", whatever this holds.
    std::string loadingSceneName;
    // Seconds of game time between activating the new scene and hiding the loading scene.
    float delayBeforHideLoadingScene = 0.0f;
    // When false the loading scene stays, the loader stays busy and every later Load is ignored.
    bool unloadLoadingScene = true;
    // (previous scene name, new scene name) once a change completes.
    tessel::Event<const std::string&, const std::string&> OnSceneChanged;
    // (scene name, progress from 0 to 1) while the new scene loads in the background.
    tessel::Event<const std::string&, float> ProgressListeners;
    Loading loading;
    std::string prevSceneName;
    std::string nextSceneName;

    // Starts a change to sceneName; ignored while the background load runs or the loading scene is
    // still to be hidden. Before the background load has started, the change under way is redirected
    // to sceneName instead.
    void Load(const std::string& sceneName);

    void OnDestroy() override;

private:
    enum class Awaiting { Nothing, LoadingScene, NextScene };

    void AwaitLoaded(Awaiting what);
    void StopAwaitingLoaded();
    void OnSceneLoaded(tessel::Scene& scene);
    void OnLoadingSceneShown();
    tessel::Routine LoadingRoutine();
    void OnAsyncOperationCompleted(tessel::AsyncOperation& op);
    void HideLoadingScene();
    void RaiseSceneChanged();

    Awaiting awaiting_ = Awaiting::Nothing;
    tessel::ListenerId loadedHandler_;
    tessel::ListenerId completedHandler_;
    // From a Load on the loading-scene path until its background load starts.
    bool redirectable_ = false;
};
