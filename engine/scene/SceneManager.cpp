/*
 * Keeps the loaded scenes, the active one and the deferred work in a single SceneState shared by
 * every static method. Load and unload requests go into a pending queue, and destroy requests into
 * two queues of Refs. Tick moves a background load's progress along, and EndOfFrame empties the
 * destroy queues before RunPending builds and removes scenes. Callbacks may call back in at almost
 * any point, so the code takes entries out of its containers, or snapshots them, before running
 * anything that can change them.
 */
#include "engine/scene/SceneManager.h"

#include <algorithm>
#include <exception>
#include <map>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Debug.h"
#include "engine/core/FrameActivity.h"
#include "engine/core/Lifecycle.h"
#include "engine/core/Object.h"
#include "engine/core/ObjectHome.h"
#include "engine/scene/Resources.h"

namespace tessel {

namespace {

// Three steps take a load from 0 through 0.3 and 0.6 to 0.9. Comparisons with the held value allow
// 1e-6 for float rounding.
constexpr float kProgressStep = 0.3f;
constexpr float kHeldProgress = 0.9f;

struct PendingOp {
    enum class Kind { Load, Unload } kind = Kind::Load;
    std::string name;
    LoadSceneMode mode = LoadSceneMode::Single;
    std::shared_ptr<AsyncOperation> op;  // empty for a plain LoadScene
    bool immediate = false;              // plain LoadScene: no progress climb
};

// Scenes are owned here, while active and building only point into scenes and must be reset when
// their scene goes. The destroy queues hold Refs, so an entry whose target is already gone reads
// as null and is skipped.
struct SceneState {
    SceneState();
    std::map<std::string, SceneBuilder> builders;
    std::map<std::string, std::vector<std::string>> art;
    std::vector<std::unique_ptr<Scene>> scenes;  // loaded, in load order
    std::unique_ptr<Scene> persistent;
    Scene* active = nullptr;
    Scene* building = nullptr;
    std::vector<PendingOp> pending;
    std::vector<Ref<Object>> destroyObjects;
    std::vector<Ref<Component>> destroyComponents;
    bool inFrame = false;
    Event<Scene&, LoadSceneMode> loaded;
    Event<Scene&> unloaded;
    Event<Scene&, Scene&> activeChanged;
};

// Built on the first call, which also installs the core's hooks. Those hooks call State()
// themselves, so none may run before the constructor has returned.
SceneState& State() {
    static SceneState state;
    return state;
}

// The core keeps objects in the scenes' homes and asks here where they go.
SceneState::SceneState() {
    ObjectHomes::Install({
        .forNewObjects = []() -> ObjectHome& { return SceneManager::SceneForNewObjects().home(); },
        .loaded =
            [] {
                std::vector<ObjectHome*> homes;
                for (Scene* scene : SceneManager::LoadedScenesIncludingPersistent()) {
                    homes.push_back(&scene->home());
                }
                return homes;
            },
        .destroyObject = [](Object& object) { SceneManager::QueueDestroy(object); },
        .destroyComponent = [](Component& component) { SceneManager::QueueDestroy(component); },
    });
}

void DestroySceneObjects(std::vector<std::unique_ptr<Object>>& roots) {
    // Callbacks may add or remove roots while these go; destroy from a snapshot.
    std::vector<Ref<Object>> refs;
    for (const auto& r : roots) {
        refs.emplace_back(r.get());
    }
    for (auto& ref : refs) {
        if (Object* o = ref.get()) {
            DestroyImmediate(*o);
        }
    }
}

}  // namespace

// The new scene is stored before the event, so listeners that ask for the active scene get it. No
// event is raised when either side is null or the scene stays the same.
void SceneManager::SetActiveInternal(Scene* scene) {
    auto& s = State();
    Scene* previous = s.active;
    s.active = scene;
    if (previous != nullptr && scene != nullptr && previous != scene) {
        s.activeChanged.Invoke(*previous, *scene);
    }
}

// The objects are destroyed while the scene is still listed, so their callbacks can still find it.
// The search comes afterwards because those callbacks may change the list; null means the scene
// was not in it.
std::unique_ptr<Scene> SceneManager::TakeScene(Scene& scene) {
    auto& s = State();
    DestroySceneObjects(scene.home_.roots);
    auto it =
        std::find_if(s.scenes.begin(), s.scenes.end(), [&](const auto& p) { return p.get() == &scene; });
    if (it == s.scenes.end()) {
        return nullptr;
    }
    std::unique_ptr<Scene> taken = std::move(*it);
    s.scenes.erase(it);
    return taken;
}

void SceneManager::RemoveScene(Scene& scene) {
    auto& s = State();
    std::unique_ptr<Scene> doomed = TakeScene(scene);
    if (!doomed) {
        return;
    }
    // Falls back to the oldest loaded scene, set directly and so without activeChanged.
    if (s.active == doomed.get()) {
        s.active = s.scenes.empty() ? nullptr : s.scenes.front().get();
    }
    // Listeners get a scene that has left the list and lost its objects but is still allocated; it
    // is freed when this method returns.
    s.unloaded.Invoke(*doomed);
}

// Adds the scene to the list, runs its builder and raises loaded, or returns null when the builder
// throws. In Single mode the old scenes are removed first, so a failed build does not bring them
// back.
Scene* SceneManager::BuildScene(const std::string& name, LoadSceneMode mode) {
    auto& s = State();
    if (mode == LoadSceneMode::Single) {
        // Refs rather than pointers, because removing one scene can run callbacks that unload
        // another from this list.
        std::vector<Ref<Scene>> old;
        for (const auto& sc : s.scenes) {
            old.emplace_back(sc.get());
        }
        for (auto& ref : old) {
            if (Scene* sc = ref.get()) {
                RemoveScene(*sc);
            }
        }
    }
    s.scenes.push_back(std::unique_ptr<Scene>(new Scene(name)));
    Scene& scene = *s.scenes.back();
    Scene* previousActive = s.active;
    // An additive scene becomes active only when there is no active scene.
    if (mode == LoadSceneMode::Single || s.active == nullptr) {
        SetActiveInternal(&scene);
    }
    std::string error;
    {
        Lifecycle::ConstructionScope scope;
        Scene* previous = s.building;
        // While this is set, SceneForNewObjects sends new objects to this scene even if another is
        // active. The previous value is put back afterwards, so a build started inside another
        // returns to the outer scene.
        s.building = &scene;
        try {
            // The builder is looked up only now, by name. If the registration was dropped after
            // the request, at() throws and the load fails like a broken builder.
            s.builders.at(name)(scene);
        } catch (const std::exception& e) {
            error = e.what();
        } catch (...) {
            error = "unknown exception";
        }
        s.building = previous;
        if (!error.empty()) {
            // Inside the scope: the half-built objects go before any of them wakes up.
            Debug::LogError("Scene '" + name + "' could not be built: " + error);
            if (s.active == &scene) {
                s.active = previousActive;
            }
            DiscardScene(scene);
            return nullptr;
        }
    }
    s.loaded.Invoke(scene, mode);
    return &scene;
}

// Like RemoveScene but without the unloaded event, since loaded was not raised for this scene
// either. It also picks a new active scene when none is set and others remain.
void SceneManager::DiscardScene(Scene& scene) {
    auto& s = State();
    std::unique_ptr<Scene> doomed = TakeScene(scene);
    if (!doomed) {
        return;
    }
    if (s.active == doomed.get() || (s.active == nullptr && !s.scenes.empty())) {
        s.active = s.scenes.empty() ? nullptr : s.scenes.front().get();
    }
}

// All fields are set before the event, so a listener sees isDone and failed in their final state.
// A failed load also ends at progress 1.
void SceneManager::Complete(AsyncOperation& op, bool failed) {
    op.progress_ = 1.0f;
    op.done_ = true;
    op.failed_ = failed;
    op.completed.Invoke(op);
}

void SceneManager::RegisterScene(const std::string& name, SceneBuilder builder,
                                 std::vector<std::string> art) {
    State().builders[name] = std::move(builder);
    State().art[name] = std::move(art);
}

bool SceneManager::IsRegistered(const std::string& name) {
    return State().builders.count(name) > 0;
}

void SceneManager::LoadScene(const std::string& name, LoadSceneMode mode) {
    if (!IsRegistered(name)) {
        Debug::LogError("Scene '" + name + "' couldn't be loaded because it is not registered");
        return;
    }
    auto& s = State();
    // Inside a frame the request waits for EndOfFrame, so the running scene is not torn down under
    // its own callbacks. Outside a frame it runs before this method returns.
    s.pending.push_back({PendingOp::Kind::Load, name, mode, nullptr, true});
    if (!s.inFrame) {
        RunPending();
    }
}

std::shared_ptr<AsyncOperation> SceneManager::LoadSceneAsync(const std::string& name, LoadSceneMode mode) {
    if (!IsRegistered(name)) {
        Debug::LogError("Scene '" + name + "' couldn't be loaded because it is not registered");
        return nullptr;
    }
    auto op = std::make_shared<AsyncOperation>();
    State().pending.push_back({PendingOp::Kind::Load, name, mode, op, false});
    // Decoded on workers over the frames the load takes, instead of in the scene's first frame.
    Resources::DecodeAhead(State().art[name]);
    return op;
}

std::shared_ptr<AsyncOperation> SceneManager::UnloadSceneAsync(const std::string& name) {
    auto& s = State();
    if (GetSceneByName(name) == nullptr) {
        Debug::LogWarning("Scene '" + name + "' can't be unloaded because it is not loaded");
        return nullptr;
    }
    // The persistent scene is not in this list, so it does not count as one that remains.
    if (s.scenes.size() <= 1) {
        Debug::LogWarning("Unloading the last loaded scene '" + name + "' is not supported");
        return nullptr;
    }
    auto op = std::make_shared<AsyncOperation>();
    s.pending.push_back({PendingOp::Kind::Unload, name, LoadSceneMode::Additive, op, false});
    // Outside a frame the operation can already be done when it is returned, so callers should
    // check isDone before waiting for completed.
    if (!s.inFrame) {
        RunPending();
    }
    return op;
}

void SceneManager::Tick() {
    // Background loads advance one at a time, in the order they were asked for.
    for (auto& p : State().pending) {
        if (p.kind == PendingOp::Kind::Load && !p.immediate) {
            // The last step waits for the art decoded ahead to reach the backend, so the scene's
            // first frame does not.
            const float next = p.op->progress_ + kProgressStep;
            // At 0.6 the next value reaches the held one, so progress stays at 0.6 while
            // AheadPending is true. Earlier steps do not wait.
            if (next < kHeldProgress - 1e-6f || !Resources::AheadPending()) {
                p.op->progress_ = std::min(kHeldProgress, next);
            }
            break;
        }
    }
}

// Runs requests from the front until the queue is empty or a background load blocks it. Requests
// that callbacks add meanwhile are handled by the same loop.
void SceneManager::RunPending() {
    auto& s = State();
    while (!s.pending.empty()) {
        PendingOp& front = s.pending.front();
        if (front.kind == PendingOp::Kind::Load && !front.immediate) {
            bool ready = front.op->progress_ >= kHeldProgress - 1e-6f && front.op->allowSceneActivation;
            if (!ready) {
                // A held activation also holds the operations behind it; plain loads go ahead.
                auto it = std::find_if(s.pending.begin(), s.pending.end(),
                                       [](const PendingOp& p) { return p.immediate; });
                if (it == s.pending.end()) {
                    return;
                }
                PendingOp op = std::move(*it);
                s.pending.erase(it);
                BuildScene(op.name, op.mode);
                continue;
            }
        }
        // Moved out and erased before any work, because building or removing a scene can add
        // requests, which may reallocate the vector and leave front dangling.
        PendingOp op = std::move(front);
        s.pending.erase(s.pending.begin());
        bool failed = false;
        if (op.kind == PendingOp::Kind::Load) {
            // An unload whose scene has already gone does nothing and still completes as not
            // failed.
            failed = BuildScene(op.name, op.mode) == nullptr;
        } else if (Scene* scene = GetSceneByName(op.name)) {
            RemoveScene(*scene);
        }
        if (op.op) {
            Complete(*op.op, failed);
        }
    }
}

Scene* SceneManager::GetActiveScene() {
    return State().active;
}

bool SceneManager::SetActiveScene(Scene& scene) {
    auto& s = State();
    bool loaded =
        std::any_of(s.scenes.begin(), s.scenes.end(), [&](const auto& p) { return p.get() == &scene; });
    if (!loaded) {
        return false;
    }
    SetActiveInternal(&scene);
    return true;
}

// Names need not be unique; the earliest loaded match wins, and an unload by name takes that one
// too.
Scene* SceneManager::GetSceneByName(const std::string& name) {
    for (const auto& sc : State().scenes) {
        if (sc->name() == name) {
            return sc.get();
        }
    }
    return nullptr;
}

int SceneManager::sceneCount() {
    return static_cast<int>(State().scenes.size());
}

// An index out of range throws std::out_of_range; a negative one becomes a huge unsigned value and
// throws as well.
Scene& SceneManager::GetSceneAt(int index) {
    return *State().scenes.at(static_cast<std::size_t>(index));
}

void SceneManager::DontDestroyOnLoad(Object& object) {
    if (object.parentObject() != nullptr) {
        Debug::LogWarning("DontDestroyOnLoad only works for root objects ('" + object.name + "')");
        return;
    }
    auto& s = State();
    if (!s.persistent) {
        // Kept apart from scenes, so a Single load does not remove it.
        s.persistent = std::unique_ptr<Scene>(new Scene("DontDestroyOnLoad"));
    }
    ObjectHome* from = object.home_;
    if (from == &s.persistent->home_ || from == nullptr) {
        return;
    }
    // Ownership passes through this pointer: the object leaves its old home, then home_ and the
    // new roots list must both be updated to agree.
    std::unique_ptr<Object> owned = Lifecycle::Detach(object);
    if (owned == nullptr) {
        return;
    }
    object.home_ = &s.persistent->home_;
    s.persistent->home_.roots.push_back(std::move(owned));
}

Scene* SceneManager::PersistentScene() {
    return State().persistent.get();
}

Event<Scene&, LoadSceneMode>& SceneManager::sceneLoaded() {
    return State().loaded;
}
Event<Scene&>& SceneManager::sceneUnloaded() {
    return State().unloaded;
}
Event<Scene&, Scene&>& SceneManager::activeSceneChanged() {
    return State().activeChanged;
}

std::vector<Scene*> SceneManager::LoadedScenesIncludingPersistent() {
    auto& s = State();
    std::vector<Scene*> out;
    if (s.persistent) {
        out.push_back(s.persistent.get());
    }
    for (const auto& sc : s.scenes) {
        out.push_back(sc.get());
    }
    return out;
}

Scene& SceneManager::SceneForNewObjects() {
    auto& s = State();
    if (s.building != nullptr) {
        return *s.building;
    }
    if (s.active == nullptr) {
        // Objects made before any scene was loaded go to an untitled scene, as in an empty editor.
        s.scenes.push_back(std::unique_ptr<Scene>(new Scene("Untitled")));
        s.active = s.scenes.back().get();
    }
    return *s.active;
}

void SceneManager::QueueDestroy(Object& object) {
    // Marked at once, although the object itself stays until EndOfFrame.
    object.destroyPending_ = true;
    State().destroyObjects.emplace_back(object);
}

void SceneManager::QueueDestroy(Component& component) {
    State().destroyComponents.emplace_back(component);
}

void SceneManager::SetInFrame(bool inFrame) {
    State().inFrame = inFrame;
}

void SceneManager::EndOfFrame() {
    auto& s = State();
    if (!s.destroyObjects.empty() || !s.destroyComponents.empty() || !s.pending.empty()) {
        // What changes here shows only on the next frame; a held load advances a step a frame.
        FrameActivity::KeepAwake();
    }
    // Destroying can queue more, so this repeats until both queues are empty. Each batch is moved
    // out first, which lets callbacks append without disturbing the loop over it.
    while (!s.destroyObjects.empty() || !s.destroyComponents.empty()) {
        auto components = std::move(s.destroyComponents);
        s.destroyComponents.clear();
        for (auto& ref : components) {
            if (Component* c = ref.get()) {
                DestroyImmediate(*c);
            }
        }
        auto objects = std::move(s.destroyObjects);
        s.destroyObjects.clear();
        for (auto& ref : objects) {
            if (Object* o = ref.get()) {
                DestroyImmediate(*o);
            }
        }
    }
    // Runs last, so objects queued for destruction are gone before any scene is built or removed.
    RunPending();
}

// Pending operations are dropped without being completed, so their isDone stays false. Listeners
// are removed last and still hear each scene unload. Registrations are kept; ForgetRegistrations
// drops those.
void SceneManager::UnloadEverything() {
    auto& s = State();
    s.pending.clear();
    while (!s.scenes.empty()) {
        RemoveScene(*s.scenes.back());
    }
    if (s.persistent) {
        DestroySceneObjects(s.persistent->home_.roots);
        s.persistent.reset();
    }
    s.active = nullptr;
    s.building = nullptr;
    s.destroyObjects.clear();
    s.destroyComponents.clear();
    s.loaded.RemoveAllListeners();
    s.unloaded.RemoveAllListeners();
    s.activeChanged.RemoveAllListeners();
}

void SceneManager::ForgetRegistrations() {
    State().builders.clear();
    State().art.clear();
}

void DontDestroyOnLoad(Object& object) {
    SceneManager::DontDestroyOnLoad(object);
}

}  // namespace tessel
