#pragma once

#include <string>

#include "engine/core/Component.h"
#include "engine/core/Matrix4x4.h"
#include "engine/core/Quaternion.h"
#include "engine/core/Vector3.h"

namespace tessel {

class RectTransform;

// What SetParent keeps: the world placement (position, rotation, scale as seen on screen) or the
// local values relative to the new parent.
enum class ParentPlacement { KeepWorld, KeepLocal };

// Placement of an object relative to its parent, and the object's place among its siblings.
// Euler angles are kept with each angle in [0, 360).
class Transform : public Component {
public:
    virtual Vector3 localPosition() const { return localPosition_; }
    virtual void SetLocalPosition(Vector3 position);
    Vector3 position() const;
    void SetPosition(Vector3 position);

    Vector3 localEulerAngles() const { return localEuler_; }
    void SetLocalEulerAngles(Vector3 degrees);
    Quaternion localRotation() const { return localRotation_; }
    void SetLocalRotation(const Quaternion& rotation);
    Quaternion rotation() const;
    void SetRotation(const Quaternion& rotation);
    Vector3 eulerAngles() const { return rotation().eulerAngles(); }
    void SetEulerAngles(Vector3 degrees) { SetRotation(Quaternion::Euler(degrees)); }

    Vector3 localScale() const { return localScale_; }
    void SetLocalScale(Vector3 scale);
    // World scale, component-wise (exact without rotated non-uniform parents).
    Vector3 lossyScale() const;

    // Kept from the last change of this transform or of one above it.
    Matrix4x4 localToWorldMatrix() const {
        Validate();
        return world_;
    }
    Matrix4x4 worldToLocalMatrix() const { return localToWorldMatrix().InverseAffine(); }
    Vector3 TransformPoint(Vector3 local) const { return localToWorldMatrix().MultiplyPoint(local); }
    Vector3 InverseTransformPoint(Vector3 world) const { return worldToLocalMatrix().MultiplyPoint(world); }

    Transform* parent() const;
    // Moves this object under parent (nullptr: to the root of its scene), as the last child.
    void SetParent(Transform* parent, ParentPlacement placement = ParentPlacement::KeepWorld);
    Transform& root();

    int childCount() const;
    // The child at index i in sibling order; throws std::out_of_range for a bad index.
    Transform& GetChild(int index) const;
    int GetSiblingIndex() const;
    void SetSiblingIndex(int index);
    void SetAsFirstSibling() { SetSiblingIndex(0); }
    void SetAsLastSibling();
    // A direct child by name, or a path of names separated by '/'; nullptr when absent.
    Transform* Find(const std::string& path) const;
    bool IsChildOf(const Transform& other) const;

    // This transform as a RectTransform, or nullptr (without a dynamic_cast: hot paths ask often).
    virtual RectTransform* AsRectTransform() { return nullptr; }
    virtual const RectTransform* AsRectTransform() const { return nullptr; }

protected:
    // Drops what is cached of this transform's placement and of every transform below it. Every
    // change of a local value, and every move to another parent, calls it.
    void Invalidate();
    // Brings the cache up to date: a transform whose cache was dropped computes it again, after
    // its parent's.
    void Validate() const {
        if (stale_) {
            Refresh();
            stale_ = false;
        }
    }
    // Computes the cached values; the parent's cache is valid by then (through Validate).
    virtual void Refresh() const;

    Vector3 localPosition_;

private:
    friend class Lifecycle;

    // A stale transform's descendants are all stale: Invalidate stops at one that already is, and a
    // transform is validated only after its parent.
    mutable bool stale_ = true;
    mutable Matrix4x4 world_;
    Vector3 localEuler_;
    // Quaternion::Euler(localEuler_), kept with it: every world placement asks for it.
    Quaternion localRotation_ = Quaternion::Euler(Vector3::zero());
    Vector3 localScale_ = Vector3::one();
};

}  // namespace tessel
