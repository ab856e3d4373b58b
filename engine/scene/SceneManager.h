#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Event.h"
#include "engine/scene/AsyncOperation.h"
#include "engine/scene/Scene.h"

namespace tessel {

class Object;
class Component;

enum class LoadSceneMode { Single, Additive };

// Builds a scene's objects: what an editor would store, as code.
using SceneBuilder = std::function<void(Scene&)>;

// Scenes are registered builders loaded by name. Loads and unloads asked for during a frame take
// effect at the end of that frame; asked for between frames they take effect at once.
// A single load unloads every loaded scene but the persistent one that DontDestroyOnLoad fills.
// A builder that throws leaves no scene behind: what it built is destroyed, the error is logged
// with the scene's name, its load operation completes as failed, and the frame goes on.
class SceneManager {
public:
    // art: the Resources paths of the pictures the scene draws, decoded ahead while it loads in the
    // background (Resources::DecodeAhead); such a load holds below 0.9 until every picture decoded
    // ahead has been taken (Resources::TakeDecodedAhead).
    static void RegisterScene(const std::string& name, SceneBuilder builder,
                              std::vector<std::string> art = {});
    static bool IsRegistered(const std::string& name);

    static void LoadScene(const std::string& name, LoadSceneMode mode = LoadSceneMode::Single);
    // A background load; nullptr (and an error line) for a scene that is not registered.
    static std::shared_ptr<AsyncOperation> LoadSceneAsync(const std::string& name,
                                                          LoadSceneMode mode = LoadSceneMode::Single);
    // nullptr (and a warning) when no such scene is loaded or it is the last one.
    static std::shared_ptr<AsyncOperation> UnloadSceneAsync(const std::string& name);

    static Scene* GetActiveScene();
    static bool SetActiveScene(Scene& scene);
    static Scene* GetSceneByName(const std::string& name);
    // Loaded scenes, not counting the persistent one.
    static int sceneCount();
    static Scene& GetSceneAt(int index);

    // Keeps a root object (with its children) alive across scene loads and unloads.
    static void DontDestroyOnLoad(Object& object);
    // The scene that holds persistent objects, nullptr until something is made persistent.
    static Scene* PersistentScene();

    // Called after a scene's objects have woken up.
    static Event<Scene&, LoadSceneMode>& sceneLoaded();
    static Event<Scene&>& sceneUnloaded();
    static Event<Scene&, Scene&>& activeSceneChanged();

    // For the engine's frame loop.
    static std::vector<Scene*> LoadedScenesIncludingPersistent();
    static Scene& SceneForNewObjects();
    static void QueueDestroy(Object& object);
    static void QueueDestroy(Component& component);
    static void SetInFrame(bool inFrame);
    static void Tick();
    static void EndOfFrame();
    // Destroys every scene and forgets the registered builders' loads (not the builders).
    static void UnloadEverything();
    static void ForgetRegistrations();

private:
    // Destroys the scene's objects and takes it out of the list; none when it is not there.
    static std::unique_ptr<Scene> TakeScene(Scene& scene);
    static void RemoveScene(Scene& scene);
    // The new scene, or nullptr when its builder threw.
    static Scene* BuildScene(const std::string& name, LoadSceneMode mode);
    static void DiscardScene(Scene& scene);
    static void SetActiveInternal(Scene* scene);
    static void Complete(AsyncOperation& op, bool failed);
    static void RunPending();
};

void DontDestroyOnLoad(Object& object);

}  // namespace tessel
