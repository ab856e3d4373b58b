/*
 * Places an object relative to its parent and keeps its world matrix in a lazily refreshed cache.
 * Setters store a local value and mark the subtree stale; the next matrix read rebuilds what it
 * needs, ancestors first. World-space setters convert into the parent's space and go through the
 * local setters, so invalidation happens there. World rotation and scale are not cached but
 * computed by walking up the parents. Moves in the hierarchy are handed to Lifecycle.
 */
#include "engine/core/Transform.h"

#include <algorithm>
#include <stdexcept>

#include "engine/core/Lifecycle.h"

namespace tessel {

void Transform::SetLocalPosition(Vector3 position) {
    // Setting an equal value leaves the matrices of the whole subtree cached.
    if (position != localPosition_) {
        localPosition_ = position;
        Invalidate();
    }
}

void Transform::SetLocalScale(Vector3 scale) {
    if (scale != localScale_) {
        localScale_ = scale;
        Invalidate();
    }
}

void Transform::Invalidate() {
    // Several changes between two reads therefore walk the subtree only once.
    if (stale_) {
        return;
    }
    stale_ = true;
    for (const auto& child : gameObject().children()) {
        child->transform().Invalidate();
    }
}

void Transform::Refresh() const {
    Matrix4x4 local = Matrix4x4::TRS(localPosition(), localRotation_, localScale_);
    Transform* p = parent();
    // The parent's matrix stands on the left, so the local placement applies first. Asking for it
    // validates the parent, which recurses up to the nearest ancestor that is still valid.
    world_ = p != nullptr ? p->localToWorldMatrix() * local : local;
}

Vector3 Transform::position() const {
    return localToWorldMatrix().MultiplyPoint(Vector3::zero());
}

void Transform::SetPosition(Vector3 position) {
    Transform* p = parent();
    // Under an unrotated, unscaled parent at (10, 0, 0), the world position (12, 0, 0) is stored
    // as (2, 0, 0).
    SetLocalPosition(p != nullptr ? p->InverseTransformPoint(position) : position);
}

void Transform::SetLocalEulerAngles(Vector3 d) {
    // Normalized before the comparison, so that 370 degrees counts as the 10 already stored and
    // the cache survives.
    Vector3 euler{NormalizeAngle(d.x), NormalizeAngle(d.y), NormalizeAngle(d.z)};
    if (euler != localEuler_) {
        localEuler_ = euler;
        localRotation_ = Quaternion::Euler(localEuler_);
        Invalidate();
    }
}

void Transform::SetLocalRotation(const Quaternion& rotation) {
    // Goes through Euler angles so that the stored angles and quaternion stay in step; the
    // quaternion read back is rebuilt from the angles and may differ slightly from the one given.
    SetLocalEulerAngles(rotation.eulerAngles());
}

Quaternion Transform::rotation() const {
    Transform* p = parent();
    return p != nullptr ? p->rotation() * localRotation() : localRotation();
}

void Transform::SetRotation(const Quaternion& r) {
    Transform* p = parent();
    // Solves parent * local = r for local, the inverse of what rotation() computes.
    SetLocalRotation(p != nullptr ? p->rotation().Inverse() * r : r);
}

Vector3 Transform::lossyScale() const {
    Transform* p = parent();
    return p != nullptr ? Vector3::Scale(p->lossyScale(), localScale_) : localScale_;
}

Transform* Transform::parent() const {
    Object* p = gameObject().parentObject();
    return p != nullptr ? &p->transform() : nullptr;
}

void Transform::SetParent(Transform* newParent, ParentPlacement placement) {
    // A cycle would leave the walks up the parents, such as root() and IsChildOf, without an end.
    if (newParent == this || (newParent != nullptr && newParent->IsChildOf(*this))) {
        throw std::invalid_argument("SetParent: an object cannot become a child of itself or its descendant");
    }
    // Read before the move, because afterwards these values would be derived from the new parent.
    Vector3 worldPos = position();
    Quaternion worldRot = rotation();
    Vector3 worldScale = lossyScale();

    Lifecycle::Reparent(gameObject(), newParent != nullptr ? &newParent->gameObject() : nullptr);

    if (placement == ParentPlacement::KeepWorld) {
        SetRotation(worldRot);
        Vector3 ps = newParent != nullptr ? newParent->lossyScale() : Vector3::one();
        // Divides the parent's scale out: world scale 6 under a parent of 2 becomes local 3. A
        // zero parent scale cannot be divided out, so the world value is then used as it is.
        auto div = [](float a, float b) { return b != 0.0f ? a / b : a; };
        SetLocalScale({div(worldScale.x, ps.x), div(worldScale.y, ps.y), div(worldScale.z, ps.z)});
        SetPosition(worldPos);
    }
}

Transform& Transform::root() {
    Transform* t = this;
    while (Transform* p = t->parent()) {
        t = p;
    }
    return *t;
}

int Transform::childCount() const {
    return static_cast<int>(gameObject().children().size());
}

Transform& Transform::GetChild(int index) const {
    const auto& children = gameObject().children();
    if (index < 0 || index >= static_cast<int>(children.size())) {
        throw std::out_of_range("Transform child out of bounds");
    }
    return children[static_cast<std::size_t>(index)]->transform();
}

int Transform::GetSiblingIndex() const {
    return Lifecycle::SiblingIndex(gameObject());
}

void Transform::SetSiblingIndex(int index) {
    Lifecycle::SetSiblingIndex(gameObject(), index);
}

void Transform::SetAsLastSibling() {
    // An index far beyond any realistic number of siblings, which saves counting them.
    Lifecycle::SetSiblingIndex(gameObject(), 1 << 30);
}

// Descends one name per pass: "a/b" looks for a among the direct children, then for b among the
// children of that a. The first pass already steps down, so the result is a descendant or nullptr,
// not this transform itself.
Transform* Transform::Find(const std::string& path) const {
    const Transform* current = this;
    std::size_t start = 0;
    while (current != nullptr && start <= path.size()) {
        std::size_t slash = path.find('/', start);
        std::string part = path.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
        const Transform* next = nullptr;
        for (const auto& child : current->gameObject().children()) {
            // The first living match in sibling order wins and there is no backtracking: if that a
            // has no b, a second a is not tried.
            if (child->IsAlive() && child->name == part) {
                next = &child->transform();
                break;
            }
        }
        current = next;
        if (slash == std::string::npos) {
            break;
        }
        start = slash + 1;
    }
    return const_cast<Transform*>(current);
}

bool Transform::IsChildOf(const Transform& other) const {
    // The walk starts at this transform, which therefore counts as a child of itself.
    for (const Transform* t = this; t != nullptr; t = t->parent()) {
        if (t == &other) {
            return true;
        }
    }
    return false;
}

}  // namespace tessel
