/*
 * Turns anchors, pivot, size delta and anchored position into a local rectangle and position.
 * Setters store a value and invalidate the cache when it differs; Refresh then rebuilds the
 * rectangle from the parent's. The x and y of the local position are not stored here but worked
 * out from the anchors on each read.
 */
#include "engine/core/RectTransform.h"

namespace tessel {

void RectTransform::Change(Vector2& field, Vector2 value) {
    if (field != value) {
        field = value;
        Invalidate();
    }
}

void RectTransform::SetAnchorMin(Vector2 anchor) {
    Change(anchorMin_, anchor);
}

void RectTransform::SetAnchorMax(Vector2 anchor) {
    Change(anchorMax_, anchor);
}

void RectTransform::SetAnchors(Vector2 min, Vector2 max) {
    SetAnchorMin(min);
    SetAnchorMax(max);
}

void RectTransform::SetPivot(Vector2 pivot) {
    Change(pivot_, pivot);
}

void RectTransform::SetSizeDelta(Vector2 size) {
    Change(sizeDelta_, size);
}

void RectTransform::SetAnchoredPosition(Vector2 position) {
    Change(anchoredPosition_, position);
}

// Asking the parent for rect() validates it first, so a child builds on an up-to-date parent
// rectangle.
Rect RectTransform::ParentRect() const {
    const Transform* p = parent();
    const RectTransform* rp = p != nullptr ? p->AsRectTransform() : nullptr;
    return rp != nullptr ? rp->rect() : Rect{};
}

// The pivot picks a point between the two anchors. For a parent spanning -50 to 50, anchors 0 and
// 0.5 lie at -50 and 0, and a pivot of 0.5 gives -25.
Vector2 RectTransform::AnchorReference() const {
    Rect pr = ParentRect();
    Vector2 refMin = pr.min() + Vector2::Scale(pr.size(), anchorMin_);
    Vector2 refMax = pr.min() + Vector2::Scale(pr.size(), anchorMax_);
    return refMin + Vector2::Scale(refMax - refMin, pivot_);
}

Vector3 RectTransform::localPosition() const {
    Vector2 p = AnchorReference() + anchoredPosition_;
    return {p.x, p.y, localPosition_.z};
}

// Stores x and y as an offset from the current anchor reference, so changing anchors, pivot or
// parent size later moves the result.
void RectTransform::SetLocalPosition(Vector3 position) {
    SetAnchoredPosition(position.xy() - AnchorReference());
    if (position.z != localPosition_.z) {
        localPosition_.z = position.z;
        Invalidate();
    }
}

void RectTransform::Refresh() const {
    Rect pr = ParentRect();
    Vector2 span = Vector2::Scale(pr.size(), anchorMax_ - anchorMin_);
    Vector2 size = span + sizeDelta_;
    // Places the pivot at the local origin: size (200, 100) with pivot (0.5, 0) gives corner
    // (-100, 0).
    rect_ = {-pivot_.x * size.x, -pivot_.y * size.y, size.x, size.y};
    Transform::Refresh();
}

// Solves size = span + delta for one axis. With a 400-wide parent and anchors 0 and 1, a size of
// 300 stores a delta of -100; a later parent resize changes the size again.
void RectTransform::SetSizeWithCurrentAnchors(Axis axis, float size) {
    Rect pr = ParentRect();
    Vector2 span = Vector2::Scale(pr.size(), anchorMax_ - anchorMin_);
    Vector2 delta = sizeDelta_;
    if (axis == Axis::Horizontal) {
        delta.x = size - span.x;
    } else {
        delta.y = size - span.y;
    }
    SetSizeDelta(delta);
}

void RectTransform::GetLocalCorners(std::array<Vector3, 4>& corners) const {
    Rect r = rect();
    corners = {Vector3{r.x, r.y, 0}, Vector3{r.x, r.y + r.height, 0},
               Vector3{r.x + r.width, r.y + r.height, 0}, Vector3{r.x + r.width, r.y, 0}};
}

std::array<Vector3, 4> RectTransform::GetWorldCorners() const {
    std::array<Vector3, 4> corners;
    GetLocalCorners(corners);
    const Matrix4x4 m = localToWorldMatrix();
    for (auto& c : corners) {
        c = m.MultiplyPoint(c);
    }
    return corners;
}

void RectTransform::Place(Vector2 anchor, Vector2 size, Vector2 position) {
    // Equal anchors have no span, so the size delta becomes the full size.
    SetAnchors(anchor, anchor);
    SetSizeDelta(size);
    SetAnchoredPosition(position);
}

void RectTransform::Stretch() {
    SetAnchors({0, 0}, {1, 1});
    SetSizeDelta({0, 0});
    SetAnchoredPosition({0, 0});
}

}  // namespace tessel
