#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Ref.h"

namespace tessel {

class Component;
class Transform;
class ObjectHome;
class Scene;

// Whether a search below an object also looks at inactive objects.
enum class FindInactive { Exclude, Include };

// A node of the scene tree: a name, a tag, an active flag, components and child objects.
// The scene owns its root objects; an object owns its components and its children.
class Object : public Tracked {
public:
    std::string name;
    std::string tag = "Untagged";

    // A new object with a plain transform, under parent or at the root of the scene being built
    // (or of the active scene).
    static Object& Create(std::string name, Transform* parent = nullptr);
    // A new interface object: its transform is a RectTransform.
    static Object& CreateUI(std::string name, Transform* parent = nullptr);

    ~Object() override;

    Transform& transform() const { return *transform_; }
    Scene* scene() const;

    bool activeSelf() const { return activeSelf_; }
    bool activeInHierarchy() const { return activeInHierarchy_; }
    void SetActive(bool active);

    // True once Destroy was asked for this object (it goes at the end of the frame).
    bool destroyPending() const { return destroyPending_; }

    template <typename T, typename... Args>
    T& AddComponent(Args&&... args) {
        auto component = std::make_unique<T>(std::forward<Args>(args)...);
        T& ref = *component;
        Attach(std::move(component));
        return ref;
    }

    template <typename T>
    T* GetComponent() const {
        for (const auto& c : components_) {
            if (auto* t = dynamic_cast<T*>(c.get()); t != nullptr && t->IsAlive()) {
                return t;
            }
        }
        return nullptr;
    }

    template <typename T>
    std::vector<T*> GetComponents() const {
        std::vector<T*> out;
        for (const auto& c : components_) {
            if (auto* t = dynamic_cast<T*>(c.get()); t != nullptr && t->IsAlive()) {
                out.push_back(t);
            }
        }
        return out;
    }

    // First component of type T on this object or a descendant, depth first in child order.
    template <typename T>
    T* GetComponentInChildren(FindInactive inactive = FindInactive::Exclude) const {
        if (inactive == FindInactive::Exclude && !activeInHierarchy()) {
            return nullptr;
        }
        if (T* t = GetComponent<T>()) {
            return t;
        }
        for (const auto& child : children_) {
            if (T* t = child->GetComponentInChildren<T>(inactive)) {
                return t;
            }
        }
        return nullptr;
    }

    template <typename T>
    std::vector<T*> GetComponentsInChildren(FindInactive inactive = FindInactive::Exclude) const {
        std::vector<T*> out;
        CollectInChildren<T>(out, inactive);
        return out;
    }

    // First component of type T on this object or an ancestor.
    template <typename T>
    T* GetComponentInParent() const;

    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }
    const std::vector<std::unique_ptr<Object>>& children() const { return children_; }
    Object* parentObject() const { return parent_; }

    // Finding across all loaded scenes.
    static Object* Find(const std::string& name);  // first active object with the name
    static Object* FindWithTag(const std::string& tag);
    static std::vector<Object*> FindGameObjectsWithTag(const std::string& tag);
    static std::vector<Object*> AllObjects(FindInactive inactive);

    template <typename T>
    static T* FindObjectOfType(FindInactive inactive = FindInactive::Exclude) {
        for (Object* o : AllObjects(inactive)) {
            if (T* t = o->GetComponent<T>()) {
                return t;
            }
        }
        return nullptr;
    }

    template <typename T>
    static std::vector<T*> FindObjectsOfType(FindInactive inactive = FindInactive::Exclude) {
        std::vector<T*> out;
        for (Object* o : AllObjects(inactive)) {
            for (T* t : o->GetComponents<T>()) {
                out.push_back(t);
            }
        }
        return out;
    }

private:
    friend class Transform;
    friend class SceneManager;
    friend class Engine;
    friend class Lifecycle;

    Object(std::string name, std::unique_ptr<Transform> transform);
    static Object& CreateWith(std::string name, Transform* parent, std::unique_ptr<Transform> transform);

    void Attach(std::unique_ptr<Component> component);
    // The home of this object's root.
    ObjectHome* home() const;
    // Brings activeInHierarchy_ of this object and those below it in line with the flags above.
    void RefreshActiveInHierarchy();

    template <typename T>
    void CollectInChildren(std::vector<T*>& out, FindInactive inactive) const {
        if (inactive == FindInactive::Exclude && !activeInHierarchy()) {
            return;
        }
        for (T* t : GetComponents<T>()) {
            out.push_back(t);
        }
        for (const auto& child : children_) {
            child->CollectInChildren<T>(out, inactive);
        }
    }

    Transform* transform_ = nullptr;  // owned as the first entry of components_
    std::vector<std::unique_ptr<Component>> components_;
    std::vector<std::unique_ptr<Object>> children_;
    Object* parent_ = nullptr;
    ObjectHome* home_ = nullptr;  // set on root objects only
    bool activeSelf_ = true;
    // This and every ancestor active: kept at every change of an active flag or a parent, since
    // every frame asks it of every component.
    bool activeInHierarchy_ = true;
    bool destroyPending_ = false;
    bool beingDestroyed_ = false;
};

template <typename T>
T* Object::GetComponentInParent() const {
    for (const Object* o = this; o != nullptr; o = o->parent_) {
        if (T* t = o->GetComponent<T>()) {
            return t;
        }
    }
    return nullptr;
}

// Destroys at the end of the current frame.
void Destroy(Object& object);
void Destroy(Component& component);
// Destroys now: OnDisable and OnDestroy run, references turn empty.
void DestroyImmediate(Object& object);
void DestroyImmediate(Component& component);

}  // namespace tessel
