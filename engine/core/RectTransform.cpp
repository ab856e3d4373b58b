#include "engine/core/RectTransform.h"

namespace tessel {

Rect RectTransform::ParentRect() const {
    if (auto* p = dynamic_cast<RectTransform*>(parent())) {
        return p->rect();
    }
    return {};
}

Vector2 RectTransform::AnchorReference() const {
    Rect pr = ParentRect();
    Vector2 refMin = pr.min() + Vector2::Scale(pr.size(), anchorMin);
    Vector2 refMax = pr.min() + Vector2::Scale(pr.size(), anchorMax);
    return refMin + Vector2::Scale(refMax - refMin, pivot);
}

Vector3 RectTransform::localPosition() const {
    Vector2 p = AnchorReference() + anchoredPosition;
    return {p.x, p.y, localPosition_.z};
}

void RectTransform::SetLocalPosition(Vector3 position) {
    anchoredPosition = position.xy() - AnchorReference();
    localPosition_.z = position.z;
}

Rect RectTransform::rect() const {
    Rect pr = ParentRect();
    Vector2 span = Vector2::Scale(pr.size(), anchorMax - anchorMin);
    Vector2 size = span + sizeDelta;
    return {-pivot.x * size.x, -pivot.y * size.y, size.x, size.y};
}

void RectTransform::SetSizeWithCurrentAnchors(Axis axis, float size) {
    Rect pr = ParentRect();
    Vector2 span = Vector2::Scale(pr.size(), anchorMax - anchorMin);
    if (axis == Axis::Horizontal) {
        sizeDelta.x = size - span.x;
    } else {
        sizeDelta.y = size - span.y;
    }
}

void RectTransform::GetLocalCorners(std::array<Vector3, 4>& corners) const {
    Rect r = rect();
    corners = {Vector3{r.x, r.y, 0}, Vector3{r.x, r.y + r.height, 0},
               Vector3{r.x + r.width, r.y + r.height, 0}, Vector3{r.x + r.width, r.y, 0}};
}

std::array<Vector3, 4> RectTransform::GetWorldCorners() const {
    std::array<Vector3, 4> corners;
    GetLocalCorners(corners);
    Matrix4x4 m = localToWorldMatrix();
    for (auto& c : corners) {
        c = m.MultiplyPoint(c);
    }
    return corners;
}

void RectTransform::Place(Vector2 anchor, Vector2 size, Vector2 position) {
    anchorMin = anchor;
    anchorMax = anchor;
    sizeDelta = size;
    anchoredPosition = position;
}

void RectTransform::Stretch() {
    anchorMin = {0, 0};
    anchorMax = {1, 1};
    sizeDelta = {0, 0};
    anchoredPosition = {0, 0};
}

}  // namespace tessel
