/*
 * Runs the lifecycle callbacks of components and moves objects between the lists that own them. A
 * new component goes through Attached to Activate, at once or when the outermost ConstructionScope
 * ends, and a change of an object's active state reaches it through PropagateActive. Flags kept on
 * the component decide which callbacks are still due; awoken_ and enableNotified_ change before
 * the callback runs, so a nested call doesn't repeat it. Since callbacks can change the tree, the
 * loops around them run over Refs gathered beforehand.
 */
#include "engine/core/Lifecycle.h"

#include <algorithm>
#include <functional>

#include "engine/core/Behaviour.h"
#include "engine/core/Component.h"
#include "engine/core/Debug.h"
#include "engine/core/Object.h"
#include "engine/core/ObjectHome.h"
#include "engine/core/Scheduler.h"
#include "engine/core/Transform.h"

namespace tessel {

int Lifecycle::constructionDepth_ = 0;
std::uint64_t Lifecycle::hierarchyVersion_ = 0;
std::vector<Ref<Component>> Lifecycle::pending_;

void Lifecycle::LogCallbackError(const Component& component, const char* what, const char* message) {
    Debug::LogError("Exception in " + std::string(what) + " of '" + component.name() + "': " + message);
}

Lifecycle::ConstructionScope::ConstructionScope() {
    ++constructionDepth_;
}

Lifecycle::ConstructionScope::~ConstructionScope() {
    // With two nested scopes, the inner end takes the depth from 2 to 1 and returns; the outer end
    // takes it to 0 and wakes what both collected.
    if (--constructionDepth_ > 0) {
        return;
    }
    // Components added while these wake up start their own round.
    std::vector<Ref<Component>> pending;
    // The swap leaves pending_ empty before any callback runs. The depth is 0 by now, so an Awake
    // that adds a component activates it directly, and one that opens a scope fills pending_
    // without touching the list being walked.
    pending.swap(pending_);
    for (auto& ref : pending) {
        if (Component* c = ref.get()) {
            Activate(*c);
        }
    }
}

void Lifecycle::Attached(Component& component) {
    if (constructionDepth_ > 0) {
        pending_.emplace_back(component);
        return;
    }
    Activate(component);
}

// May be called any number of times. On an inactive object it does nothing, not even Awake; the
// component gets its turn when PropagateActive reaches it later.
void Lifecycle::Activate(Component& c) {
    if (!c.IsAlive() || c.destroyed_ || !c.object_->activeInHierarchy()) {
        return;
    }
    if (!c.awoken_) {
        c.awoken_ = true;
        try {
            c.Awake();
        } catch (const std::exception& e) {
            AwakeFailed(c, e.what());
        } catch (...) {
            AwakeFailed(c, "unknown exception");
        }
        // If Awake switched the object off, OnEnable waits for the next Activate, which skips this
        // block because awoken_ stays set.
        if (!c.IsAlive() || c.awakeFailed_ || !c.object_->activeInHierarchy()) {
            return;
        }
    }
    // awakeFailed_ is tested again for those later calls. enableNotified_ may already be set here,
    // when Awake switched its object off and on and a nested Activate ran OnEnable.
    if (c.enabled() && !c.enableNotified_ && !c.awakeFailed_) {
        c.enableNotified_ = true;
        Guarded(c, "OnEnable", [&] { c.OnEnable(); });
    }
}

// awoken_ stays true, which is why OnDestroy still runs for a component whose Awake threw.
void Lifecycle::AwakeFailed(Component& c, const char* message) {
    c.awakeFailed_ = true;
    LogCallbackError(c, "Awake", message);
    // What it started before it threw would run on a half-made object.
    if (auto* b = dynamic_cast<Behaviour*>(&c); b != nullptr && c.IsAlive()) {
        Scheduler::StopAll(*b);
        Scheduler::CancelInvoke(*b, nullptr);
    }
}

void Lifecycle::Deactivate(Component& c) {
    if (c.enableNotified_) {
        c.enableNotified_ = false;
        Guarded(c, "OnDisable", [&] { c.OnDisable(); });
    }
    // Done even if OnEnable never ran, and after OnDisable, so that routines started by OnDisable
    // are stopped too.
    if (auto* b = dynamic_cast<Behaviour*>(&c)) {
        Scheduler::StopAll(*b);
        Scheduler::CancelInvoke(*b, nullptr);
    }
}

// The activeInHierarchy_ flags must be refreshed before this call, since Activate reads them.
void Lifecycle::PropagateActive(Object& object, bool active) {
    // Snapshot first: callbacks may add or remove components and children.
    std::vector<Ref<Component>> components;
    for (const auto& c : object.components_) {
        components.emplace_back(c.get());
    }
    for (auto& ref : components) {
        if (Component* c = ref.get()) {
            if (active) {
                Activate(*c);
            } else {
                Deactivate(*c);
            }
        }
    }
    std::vector<Ref<Object>> children;
    for (const auto& child : object.children_) {
        children.emplace_back(child.get());
    }
    for (auto& ref : children) {
        // A child switched off by its own flag was inactive before and stays so, and with it
        // everything below; no callback is due there.
        if (Object* child = ref.get(); child != nullptr && child->activeSelf_) {
            PropagateActive(*child, active);
        }
    }
}

namespace {

void CollectSubtree(Object& o, std::vector<Object*>& out) {
    out.push_back(&o);
    for (const auto& child : o.children()) {
        CollectSubtree(*child, out);
    }
}

}  // namespace

// Works in passes over the whole subtree: mark, disable, OnDestroy, empty the references, free.
// Every OnDisable thus comes before the first OnDestroy, while the other components of the subtree
// still exist.
void Lifecycle::DestroyObjectNow(Object& object) {
    if (!object.IsAlive() || object.beingDestroyed_) {
        return;
    }
    std::vector<Object*> all;
    CollectSubtree(object, all);
    std::vector<Ref<Component>> components;
    for (Object* o : all) {
        o->destroyPending_ = true;
        o->beingDestroyed_ = true;
        for (const auto& c : o->components_) {
            // A component already marked is in the middle of its own destruction; taking it in
            // would run its callbacks twice.
            if (!c->destroyed_) {
                components.emplace_back(c.get());
            }
        }
    }
    // Mark first, so that re-entrant destroys of this subtree from the callbacks do nothing.
    for (auto& ref : components) {
        if (Component* c = ref.get()) {
            c->destroyed_ = true;
        }
    }
    for (auto& ref : components) {
        if (Component* c = ref.get()) {
            Deactivate(*c);
        }
    }
    for (auto& ref : components) {
        if (Component* c = ref.get(); c != nullptr && c->awoken_) {
            Guarded(*c, "OnDestroy", [&] { c->OnDestroy(); });
        }
    }
    // Only after the last OnDestroy, so that the callbacks can still reach each other's components
    // through Refs.
    for (auto& ref : components) {
        if (Component* c = ref.get()) {
            c->MarkDestroyed();
        }
    }
    for (Object* o : all) {
        o->MarkDestroyed();
    }
    Detach(object);  // frees the subtree
}

void Lifecycle::DestroyComponentNow(Component& component) {
    if (component.destroyed_ || !component.IsAlive()) {
        return;
    }
    Object& owner = *component.object_;
    // The object keeps a plain pointer to its transform, which would dangle.
    if (&component == &owner.transform()) {
        Debug::LogError("Can't destroy the Transform of '" + owner.name + "'; destroy the object instead");
        return;
    }
    component.destroyed_ = true;
    Deactivate(component);
    if (component.awoken_) {
        Guarded(component, "OnDestroy", [&] { component.OnDestroy(); });
    }
    component.MarkDestroyed();
    auto& list = owner.components_;
    // Looked up only now, because the callbacks above may have changed the list.
    auto it = std::find_if(list.begin(), list.end(), [&](const auto& p) { return p.get() == &component; });
    if (it != list.end()) {
        // Moved out first, so the component's destructor runs at the end of this block, when the
        // list no longer holds it.
        std::unique_ptr<Component> doomed = std::move(*it);
        list.erase(it);
    }
}

void Lifecycle::Reparent(Object& object, Object* newParent) {
    if (object.parent_ == newParent && newParent != nullptr) {
        // Already under this parent: it only moves to the end, as SetSiblingIndex clamps the large
        // index to the list's size.
        SetSiblingIndex(object, 1 << 30);
        return;
    }
    bool wasActive = object.activeInHierarchy();
    // A child moved to the root stays in the scene it was in.
    ObjectHome* home = object.home();
    // Wants the old parent_ and home_ still in place, as they tell which list to search; both are
    // set anew below.
    std::unique_ptr<Object> owned = Detach(object);
    if (newParent != nullptr) {
        object.home_ = nullptr;
        object.parent_ = newParent;
        newParent->children_.push_back(std::move(owned));
    } else {
        object.parent_ = nullptr;
        object.home_ = home;
        home->roots.push_back(std::move(owned));
    }
    // Its placement now goes through another parent.
    HierarchyChanged();
    object.transform().Invalidate();
    // Must come before PropagateActive, and before nowActive is read.
    object.RefreshActiveInHierarchy();
    bool nowActive = object.activeInHierarchy();
    if (wasActive != nowActive && object.activeSelf_) {
        PropagateActive(object, nowActive);
    }
}

std::vector<std::unique_ptr<Object>>* Lifecycle::OwnerList(const Object& object) {
    if (object.parent_ != nullptr) {
        return &object.parent_->children_;
    }
    return object.home_ != nullptr ? &object.home_->roots : nullptr;
}

// Leaves parent_ and home_ as they were, so a caller that puts the object elsewhere must update
// them. The pointer is moved out before the erase, which would otherwise free the object.
std::unique_ptr<Object> Lifecycle::Detach(Object& object) {
    auto* list = OwnerList(object);
    if (list == nullptr) {
        return nullptr;
    }
    auto it = std::find_if(list->begin(), list->end(), [&](const auto& p) { return p.get() == &object; });
    if (it == list->end()) {
        return nullptr;
    }
    std::unique_ptr<Object> owned = std::move(*it);
    list->erase(it);
    return owned;
}

int Lifecycle::SiblingIndex(const Object& object) {
    const auto* list = OwnerList(object);
    for (std::size_t i = 0; list != nullptr && i < list->size(); ++i) {
        if ((*list)[i].get() == &object) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

// The index counts places after the object was taken out. In A B C D, moving A to 2 gives B C A D;
// moving it to 9 clamps to 3, the size of the remaining list, and gives B C D A.
void Lifecycle::SetSiblingIndex(Object& object, int index) {
    auto* list = OwnerList(object);
    std::unique_ptr<Object> owned = Detach(object);
    if (owned == nullptr) {
        return;
    }
    int clamped = std::clamp(index, 0, static_cast<int>(list->size()));
    list->insert(list->begin() + clamped, std::move(owned));
    HierarchyChanged();
}

void Destroy(Object& object) {
    ObjectHomes::Installed().destroyObject(object);
}
void Destroy(Component& component) {
    ObjectHomes::Installed().destroyComponent(component);
}
void DestroyImmediate(Object& object) {
    Lifecycle::DestroyObjectNow(object);
}
void DestroyImmediate(Component& component) {
    Lifecycle::DestroyComponentNow(component);
}

}  // namespace tessel
