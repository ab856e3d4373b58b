/*
 * Builds objects, hangs them in the tree, keeps their active flags and searches the loaded scenes.
 * Create and CreateUI differ only in the transform they pass to CreateWith, which gives the object
 * an owner before Lifecycle may call into it. SetActive likewise brings the cached flags of the
 * subtree up to date before Lifecycle runs callbacks that depend on them. The searches by name and
 * tag filter the list made by AllObjects.
 */
#include "engine/core/Object.h"

#include <algorithm>

#include "engine/core/Component.h"
#include "engine/core/Lifecycle.h"
#include "engine/core/ObjectHome.h"
#include "engine/core/RectTransform.h"
#include "engine/core/Transform.h"

namespace tessel {

// The transform skips Attach, because the object has no place in the tree yet; CreateWith reports
// it to Lifecycle later.
Object::Object(std::string n, std::unique_ptr<Transform> transform) : name(std::move(n)) {
    transform->object_ = this;
    transform_ = transform.get();
    components_.push_back(std::move(transform));
}

Object::~Object() {
    Lifecycle::HierarchyChanged();
    children_.clear();
    // Components go last-added first, the transform last.
    while (!components_.empty()) {
        // Popped one by one because clear() on a vector promises no order of destruction.
        components_.pop_back();
    }
}

Object& Object::Create(std::string name, Transform* parent) {
    return CreateWith(std::move(name), parent, std::make_unique<Transform>());
}

Object& Object::CreateUI(std::string name, Transform* parent) {
    return CreateWith(std::move(name), parent, std::make_unique<RectTransform>());
}

Object& Object::CreateWith(std::string name, Transform* parent, std::unique_ptr<Transform> transform) {
    Lifecycle::HierarchyChanged();
    std::unique_ptr<Object> object(new Object(std::move(name), std::move(transform)));
    Object& ref = *object;
    if (parent != nullptr) {
        Object& p = parent->gameObject();
        ref.parent_ = &p;
        // The flag starts as true, so without this copy an object made under an inactive parent
        // would wake at once.
        ref.activeInHierarchy_ = p.activeInHierarchy_;
        p.children_.push_back(std::move(object));
    } else {
        ObjectHome& home = ObjectHomes::Installed().forNewObjects();
        ref.home_ = &home;
        home.roots.push_back(std::move(object));
    }
    Lifecycle::Attached(*ref.transform_);
    return ref;
}

ObjectHome* Object::home() const {
    const Object* o = this;
    while (o->parent_ != nullptr) {
        o = o->parent_;
    }
    return o->home_;
}

Scene* Object::scene() const {
    ObjectHome* root = home();
    return root != nullptr ? &root->scene() : nullptr;
}

// Relies on the parent's flag being right already. It stops where the flag doesn't change, since
// the flags below depend only on it and on their own activeSelf_.
void Object::RefreshActiveInHierarchy() {
    bool active = activeSelf_ && (parent_ == nullptr || parent_->activeInHierarchy_);
    if (active == activeInHierarchy_) {
        return;
    }
    activeInHierarchy_ = active;
    for (const auto& child : children_) {
        child->RefreshActiveInHierarchy();
    }
}

void Object::SetActive(bool active) {
    if (active == activeSelf_) {
        return;
    }
    bool parentActive = parent_ == nullptr || parent_->activeInHierarchy();
    activeSelf_ = active;
    RefreshActiveInHierarchy();
    // Under an inactive parent only the object's own flag changes; callbacks wait until the parent
    // is activated.
    if (parentActive) {
        Lifecycle::PropagateActive(*this, active);
    }
}

void Object::Attach(std::unique_ptr<Component> component) {
    Lifecycle::HierarchyChanged();
    // Set before Attached, which may go straight to Activate and read the object's active flag.
    component->object_ = this;
    Component& ref = *component;
    components_.push_back(std::move(component));
    Lifecycle::Attached(ref);
}

std::vector<Object*> Object::AllObjects(FindInactive inactive) {
    std::vector<Object*> out;
    std::vector<Object*> stack;
    for (ObjectHome* home : ObjectHomes::Installed().loaded()) {
        // Pushed in reverse so that the first root is popped first. Roots A and B, with A1 and A2
        // under A, come out as A, A1, A2, B.
        for (auto it = home->roots.rbegin(); it != home->roots.rend(); ++it) {
            stack.push_back(it->get());
        }
        while (!stack.empty()) {
            Object* o = stack.back();
            stack.pop_back();
            // Testing activeSelf_ is enough: the children of a skipped object are never pushed, so
            // an inactive ancestor hides all below it.
            if (!o->IsAlive() || (inactive == FindInactive::Exclude && !o->activeSelf_)) {
                continue;
            }
            out.push_back(o);
            for (auto it = o->children_.rbegin(); it != o->children_.rend(); ++it) {
                stack.push_back(it->get());
            }
        }
    }
    return out;
}

Object* Object::Find(const std::string& name) {
    for (Object* o : AllObjects(FindInactive::Exclude)) {
        if (o->name == name) {
            return o;
        }
    }
    return nullptr;
}

Object* Object::FindWithTag(const std::string& tag) {
    for (Object* o : AllObjects(FindInactive::Exclude)) {
        if (o->tag == tag) {
            return o;
        }
    }
    return nullptr;
}

std::vector<Object*> Object::FindGameObjectsWithTag(const std::string& tag) {
    std::vector<Object*> out;
    for (Object* o : AllObjects(FindInactive::Exclude)) {
        if (o->tag == tag) {
            out.push_back(o);
        }
    }
    return out;
}

}  // namespace tessel
