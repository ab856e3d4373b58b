#pragma once

#include <array>

#include "engine/core/Rect.h"
#include "engine/core/Transform.h"
#include "engine/core/Vector2.h"

namespace tessel {

enum class Axis { Horizontal, Vertical };

// Placement of an interface rectangle inside its parent's rectangle. The anchors are fractions of
// the parent rectangle; sizeDelta is the size beyond the anchors' span; anchoredPosition is the
// pivot's offset from the anchor point. Without a RectTransform parent the parent rectangle is a
// point at the parent's origin.
class RectTransform : public Transform {
public:
    Vector2 anchorMin() const { return anchorMin_; }
    void SetAnchorMin(Vector2 anchor);
    Vector2 anchorMax() const { return anchorMax_; }
    void SetAnchorMax(Vector2 anchor);
    // Both anchors at once.
    void SetAnchors(Vector2 min, Vector2 max);
    Vector2 pivot() const { return pivot_; }
    void SetPivot(Vector2 pivot);
    Vector2 sizeDelta() const { return sizeDelta_; }
    void SetSizeDelta(Vector2 size);
    Vector2 anchoredPosition() const { return anchoredPosition_; }
    void SetAnchoredPosition(Vector2 position);

    Vector3 localPosition() const override;
    void SetLocalPosition(Vector3 position) override;

    // The rectangle in local space, around the pivot.
    Rect rect() const {
        Validate();
        return rect_;
    }
    Vector2 size() const { return rect().size(); }
    // Sets the size along one axis, keeping the anchors.
    void SetSizeWithCurrentAnchors(Axis axis, float size);
    // Corners in world space: bottom-left, top-left, top-right, bottom-right.
    std::array<Vector3, 4> GetWorldCorners() const;
    void GetLocalCorners(std::array<Vector3, 4>& corners) const;

    // Anchors both at one point, a given size and position: the common fixed-size placement.
    void Place(Vector2 anchor, Vector2 size, Vector2 position);
    // Anchors spanning the whole parent, no margins.
    void Stretch();

    RectTransform* AsRectTransform() override { return this; }
    const RectTransform* AsRectTransform() const override { return this; }

protected:
    void Refresh() const override;

private:
    Rect ParentRect() const;
    Vector2 AnchorReference() const;
    // Sets a field, and drops the cached placement when the value changed.
    void Change(Vector2& field, Vector2 value);

    Vector2 anchorMin_{0.5f, 0.5f};
    Vector2 anchorMax_{0.5f, 0.5f};
    Vector2 pivot_{0.5f, 0.5f};
    Vector2 sizeDelta_{100.0f, 100.0f};
    Vector2 anchoredPosition_;
    mutable Rect rect_;
};

}  // namespace tessel
