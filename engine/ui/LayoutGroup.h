#pragma once

#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/ui/RectOffset.h"
#include "engine/ui/TextAnchor.h"

namespace tessel {

class RectTransform;

// Places the children of its interface object. A group lays its children out again when they change
// (added, removed, reordered, activated, resized), when its own size changes or when its settings
// change: once a frame, before drawing (Canvas::ForceUpdateCanvases) and on LayoutNow(). A child's
// position alone is not watched, so an element dragged inside a group stays where it is put until
// the group lays out again. Inactive children and children waiting to be destroyed take no place.
class LayoutGroup : public Behaviour {
public:
    RectOffset padding;
    TextAnchor childAlignment = TextAnchor::UpperLeft;

    // Lays the children out now, changed or not.
    void LayoutNow();
    // Lays out every enabled group that changed since its last layout, outer groups first.
    static void UpdateAll();

    RectTransform& rectTransform() const;

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void LateUpdate() override;

protected:
    // The children that take part, in sibling order.
    std::vector<RectTransform*> LayoutChildren() const;
    virtual void Arrange(const std::vector<RectTransform*>& children) = 0;
    // The derived group's settings, so that a change of them is noticed.
    virtual void AppendSettings(std::vector<float>& out) const = 0;

private:
    struct Signature {
        std::vector<const void*> children;
        std::vector<float> values;
        bool operator==(const Signature&) const = default;
    };
    Signature Current() const;
    void LayoutIfChanged();

    Signature last_;
    bool laidOut_ = false;
};

}  // namespace tessel
