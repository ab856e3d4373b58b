/*
 * Gives behaviours cached access to their named descendants, rectangle sizes and delayed calls.
 * The child map is filled on first use and from then on serves the lookups that take no parent;
 * lookups with a parent walk the live tree instead. Both kinds of GetVareChild end in
 * VareObjectOf, which adds the component where it is missing.
 */
#include "frame/VareBehavior.h"

#include "engine/core/RectTransform.h"
#include "frame/VareObject.h"

VareBehavior::Children::Children(tessel::Transform& node) : transform(node) {
    ExtractChildren(node);
}

// Adds new names and overwrites known ones; entries of children that were removed or renamed stay
// in the map.
void VareBehavior::Children::Update() {
    if (tessel::Transform* node = transform.get()) {
        ExtractChildren(*node);
    }
}

void VareBehavior::Children::ExtractChildren(tessel::Transform& node) {
    for (int i = 0; i < node.childCount(); ++i) {
        tessel::Transform& child = node.GetChild(i);
        // Names share one flat map across all depths, so the last one visited wins. If A and then
        // B each hold an "Icon", the map keeps B's.
        insert_or_assign(child.gameObject().name, tessel::Ref<tessel::Object>(child.gameObject()));
        if (child.childCount() > 0) {
            ExtractChildren(child);
        }
    }
}

// Looks the component up again while the cached reference gives null; unlike VareObjectOf it does
// not add one.
VareObject* VareBehavior::vareObject() {
    if (::VareObject* cached = _vareObject.get()) {
        return cached;
    }
    _vareObject = GetComponent<::VareObject>();
    return _vareObject.get();
}

// Children added after this first call show up only once Update has run.
VareBehavior::Children& VareBehavior::children() {
    if (!_children) {
        _children = std::make_unique<Children>(transform());
    }
    return *_children;
}

tessel::Vector3 VareBehavior::GetSize() const {
    return GetSize(&gameObject());
}

tessel::Vector3 VareBehavior::GetSize(const tessel::Object* obj) {
    if (obj == nullptr) {
        return tessel::Vector3::zero();
    }
    if (const auto* rect = dynamic_cast<const tessel::RectTransform*>(&obj->transform())) {
        const tessel::Rect r = rect->rect();
        return {r.width, r.height, 0.0f};
    }
    // The engine has no mesh renderers, so nothing else has a size yet.
    return tessel::Vector3::zero();
}

tessel::Vector3 VareBehavior::GetSize(const tessel::Transform* node) {
    return node != nullptr ? GetSize(&node->gameObject()) : tessel::Vector3::zero();
}

// There is no check before at(), so childName must be in the map; GetVareChild returns null for an
// unknown name instead.
tessel::Object* VareBehavior::GetChild(const std::string& childName) {
    return children().at(childName).get();
}

// Depth first, each child before its descendants, and the first match wins: with an "Icon" under
// both A and B it returns A's, where the map keeps B's. The parent's own name is not tested.
tessel::Object* VareBehavior::GetChild(const std::string& childName, const tessel::Object* parent) {
    if (parent == nullptr) {
        return nullptr;
    }
    const tessel::Transform& node = parent->transform();
    for (int i = 0; i < node.childCount(); ++i) {
        tessel::Object& child = node.GetChild(i).gameObject();
        if (child.name == childName) {
            return &child;
        }
        if (child.transform().childCount() > 0) {
            if (tessel::Object* found = GetChild(childName, &child)) {
                return found;
            }
        }
    }
    return nullptr;
}

namespace {

VareObject* VareObjectOf(tessel::Object* object) {
    if (object == nullptr) {
        return nullptr;
    }
    if (auto* existing = object->GetComponent<VareObject>()) {
        return existing;
    }
    return &object->AddComponent<VareObject>();
}

}  // namespace

VareObject* VareBehavior::GetVareChild(const std::string& childName) {
    auto found = children().find(childName);
    return found == children().end() ? nullptr : VareObjectOf(found->second.get());
}

VareObject* VareBehavior::GetVareChild(const std::string& childName, const tessel::Object* parent) {
    return VareObjectOf(GetChild(childName, parent));
}

VareObject* VareBehavior::GetVareChild(const std::string& childName, const ::VareObject* parent) {
    return parent != nullptr ? GetVareChild(childName, &parent->gameObject()) : nullptr;
}

tessel::Coroutine VareBehavior::PerformWithDelay(float delay, std::function<void()> func) {
    return StartCoroutine(Perform(delay, std::move(func)));
}

// The parameters are taken by value so that the coroutine's frame owns them through the wait;
// references could dangle by then.
tessel::Routine VareBehavior::Perform(float seconds, std::function<void()> func) {
    co_await tessel::WaitForSeconds{seconds};
    // Calling an empty std::function would throw, so an empty one just lets the delay pass.
    if (func) {
        func();
    }
}
