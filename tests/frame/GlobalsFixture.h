/*
 * Registers builders for a globals scene, two plain scenes and a loading scene, so that tests can
 * change scenes without scene data. Nothing is built until a scene is loaded; LoadGlobals stores
 * the test's configuration and then loads, and the builder applies it and publishes the scene
 * loader through a member.
 */
#pragma once

#include <functional>
#include <string>

#include "FrameTest.h"
#include "engine/core/Object.h"
#include "engine/core/Ref.h"
#include "frame/DoNotDestroy.h"
#include "frame/G.h"
#include "frame/Global.h"
#include "frame/LoadingSceneAgent.h"
#include "frame/SceneLoader.h"

// A small globals scene (registry, persistence, scene loader) and plain scenes to go to.
class GlobalsFixture : public FrameTest {
protected:
    GlobalsFixture() {
        // The builder holds a pointer to this fixture and runs at each load of the scene, so the
        // registration must not outlive the fixture; ~FrameTest drops it.
        tessel::SceneManager::RegisterScene("Globals", [this](tessel::Scene&) {
            tessel::Object& root = tessel::Object::Create("Globals");
            Global& global = root.AddComponent<Global>();
            root.AddComponent<DoNotDestroy>();
            tessel::Object& loaderObject = tessel::Object::Create("SceneLoader", &root.transform());
            SceneLoader& sceneLoader = loaderObject.AddComponent<SceneLoader>();
            global.SceneLoader = sceneLoader;
            loader = sceneLoader;
            // Runs last, when registry and loader are connected, so a test can override their
            // settings or add components.
            if (configure) {
                configure(root, sceneLoader);
            }
        });
        for (const char* name : {"Menu", "Game"}) {
            // The name is captured by value because the loop variable is gone when the builder
            // runs.
            tessel::SceneManager::RegisterScene(name,
                                                [name](tessel::Scene&) { tessel::Object::Create(name); });
        }
        tessel::SceneManager::RegisterScene("LoadingScene", [](tessel::Scene&) {
            tessel::Object::Create("LoadingScene").AddComponent<LoadingSceneAgent>();
        });
    }

    // Loads the globals scene between frames, with configure applied by its builder.
    void LoadGlobals(std::function<void(tessel::Object&, SceneLoader&)> configuration = nullptr) {
        // Must be set before LoadScene, which runs the builder during the call. The default null
        // also clears an earlier configuration.
        configure = std::move(configuration);
        tessel::SceneManager::LoadScene("Globals");
    }

    std::function<void(tessel::Object&, SceneLoader&)> configure;
    tessel::Ref<SceneLoader> loader;
};
