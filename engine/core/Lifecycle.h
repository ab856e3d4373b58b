#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/Ref.h"

namespace tessel {

class Object;
class Component;
class Behaviour;
class Scene;

// The engine's internal rules for creating, activating, moving and destroying objects and
// components, and for calling their lifecycle operations. Not for game code.
class Lifecycle {
public:
    // A component was added to an object: Awake and OnEnable now, or when construction ends.
    static void Attached(Component& component);
    // Awake (once) and OnEnable as far as the component's state allows.
    static void Activate(Component& component);
    // OnDisable if OnEnable ran; stops the behaviour's routines and delayed calls.
    static void Deactivate(Component& component);
    // Applies a change of an object's activeInHierarchy to its subtree.
    static void PropagateActive(Object& object, bool active);

    static void DestroyObjectNow(Object& object);
    static void DestroyComponentNow(Component& component);

    static void Reparent(Object& object, Object* newParent);
    // Takes the object out of the list that owns it (its parent's children or its scene's roots);
    // empty when no list holds it.
    static std::unique_ptr<Object> Detach(Object& object);
    static int SiblingIndex(const Object& object);
    static void SetSiblingIndex(Object& object, int index);

    // Changes whenever an object or a component is made or freed, or an object moves in the tree
    // (another parent, another place among its siblings): what is kept of the tree's shape is good
    // while this stays the same.
    static std::uint64_t hierarchyVersion() { return hierarchyVersion_; }
    static void HierarchyChanged() { ++hierarchyVersion_; }

    // Calls an engine callback; an exception is logged instead of escaping into the frame loop.
    template <typename F>
    static void Guarded(const Component& component, const char* what, F&& call);
    static void LogCallbackError(const Component& component, const char* what, const char* message);
    // Logs an exception from Awake and leaves the component half made: no more calls but OnDestroy.
    static void AwakeFailed(Component& component, const char* message);

    // While a construction scope is open, Awake and OnEnable wait until the outermost scope ends,
    // so that builders can wire references before the components see them.
    class ConstructionScope {
    public:
        ConstructionScope();
        ~ConstructionScope();
        ConstructionScope(const ConstructionScope&) = delete;
        ConstructionScope& operator=(const ConstructionScope&) = delete;
    };

private:
    static std::vector<std::unique_ptr<Object>>* OwnerList(const Object& object);

    static int constructionDepth_;
    static std::uint64_t hierarchyVersion_;
    static std::vector<Ref<Component>> pending_;
};

}  // namespace tessel

#include <exception>

namespace tessel {

template <typename F>
void Lifecycle::Guarded(const Component& component, const char* what, F&& call) {
    try {
        call();
    } catch (const std::exception& e) {
        LogCallbackError(component, what, e.what());
    } catch (...) {
        LogCallbackError(component, what, "unknown exception");
    }
}

}  // namespace tessel
