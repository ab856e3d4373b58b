/*
 * Looks up an interface object's rectangle and maps its descendants by name, attaching a
 * VareObject to each one that lacks it. The map is built once, so objects added afterwards appear
 * only after Update.
 */
#include "frame/VareObject.h"

namespace {

VareObject& VareObjectOn(tessel::Object& object) {
    if (auto* existing = object.GetComponent<VareObject>()) {
        return *existing;
    }
    return object.AddComponent<VareObject>();
}

}  // namespace

VareObject::VareChildren::VareChildren(tessel::Transform& node) : transform(node) {
    ExtractChildren(node);
}

void VareObject::VareChildren::Update() {
    // A destroyed node leaves the map as it was.
    if (tessel::Transform* node = transform.get()) {
        ExtractChildren(*node);
    }
}

void VareObject::VareChildren::ExtractChildren(tessel::Transform& node) {
    for (int i = 0; i < node.childCount(); ++i) {
        tessel::Transform& child = node.GetChild(i);
        // Storing the child before descending lets a deeper object of the same name replace it.
        insert_or_assign(child.gameObject().name, tessel::Ref<VareObject>(VareObjectOn(child.gameObject())));
        if (child.childCount() > 0) {
            ExtractChildren(child);
        }
    }
}

tessel::RectTransform* VareObject::rectTransform() {
    if (tessel::RectTransform* alive = _rectTransform.get()) {
        return alive;
    }
    // The cast gives null for a plain transform, so the next call tries again.
    _rectTransform = dynamic_cast<tessel::RectTransform*>(&transform());
    return _rectTransform.get();
}

tessel::Rect VareObject::rect() {
    tessel::RectTransform* placement = rectTransform();
    return placement != nullptr ? placement->rect() : tessel::Rect{};
}

VareObject::VareChildren& VareObject::children() {
    if (!_children) {
        _children = std::make_unique<VareChildren>(transform());
    }
    return *_children;
}
