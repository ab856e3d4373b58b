#pragma once

#include <string>
#include <vector>

#include "engine/core/Object.h"
#include "engine/core/Ref.h"

namespace tessel {

class Transform;
class Graphic;

// A part of an object. The engine calls the lifecycle operations at fixed moments:
// Awake when created, OnEnable when enabled, Start before the first Update, Update every frame,
// LateUpdate after all Updates, OnDisable, OnDestroy, OnApplicationPause. A component whose
// Awake threw is half made: it gets no other call but OnDestroy, so that it may free what it took.
class Component : public Tracked {
public:
    Component() = default;
    ~Component() override;

    Object& gameObject() const { return *object_; }
    Transform& transform() const;
    const std::string& name() const { return object_->name; }

    // Behaviours can be switched off; other components are always enabled.
    virtual bool enabled() const { return true; }
    // Enabled and on an object that is active in the hierarchy.
    bool isActiveAndEnabled() const;

    template <typename T>
    T* GetComponent() const {
        return object_->GetComponent<T>();
    }
    template <typename T>
    std::vector<T*> GetComponents() const {
        return object_->GetComponents<T>();
    }
    template <typename T>
    T* GetComponentInChildren(FindInactive inactive = FindInactive::Exclude) const {
        return object_->GetComponentInChildren<T>(inactive);
    }
    template <typename T>
    std::vector<T*> GetComponentsInChildren(FindInactive inactive = FindInactive::Exclude) const {
        return object_->GetComponentsInChildren<T>(inactive);
    }
    template <typename T>
    T* GetComponentInParent() const {
        return object_->GetComponentInParent<T>();
    }

    // This component as an interface graphic, or nullptr: the hit test asks every component.
    virtual Graphic* AsGraphic() { return nullptr; }

    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    virtual void OnApplicationPause(bool paused) { (void)paused; }
    virtual void OnApplicationQuit() {}

private:
    friend class Object;
    friend class Lifecycle;
    friend class Engine;
    friend class ComponentSnapshot;

    // Every frame, for a component that overrides them. One that does not tells the engine so the
    // first time the no-op here runs, and is not called for it again. Private, so that no override
    // can call the no-op and be taken for a component without one.
    virtual void Update() { noUpdate_ = true; }
    virtual void LateUpdate() { noLateUpdate_ = true; }

    // Enabled, active and whole (its Awake did not throw): the engine may call it.
    bool Callable() const { return !awakeFailed_ && isActiveAndEnabled(); }

    Object* object_ = nullptr;
    bool awoken_ = false;
    bool awakeFailed_ = false;
    bool started_ = false;
    bool enableNotified_ = false;  // OnEnable ran and OnDisable has not yet
    bool destroyed_ = false;
    bool noUpdate_ = false;
    bool noLateUpdate_ = false;
};

}  // namespace tessel
