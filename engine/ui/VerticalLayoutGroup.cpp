/*
 * Stacks the children in list order from the padded top edge, moving a cursor down by each child's
 * height plus the spacing. AppendSettings adds the group's own two settings to a list of floats.
 */
#include "engine/ui/VerticalLayoutGroup.h"

#include <algorithm>

#include "engine/core/RectTransform.h"

namespace tessel {

void VerticalLayoutGroup::AppendSettings(std::vector<float>& out) const {
    out.insert(out.end(), {spacing, childControlWidth ? 1.0f : 0.0f});
}

void VerticalLayoutGroup::Arrange(const std::vector<RectTransform*>& children) {
    const Rect area = rectTransform().rect();
    const float innerWidth = std::max(area.width - padding.horizontal(), 0.0f);
    const Vector2 align = AnchorFraction(childAlignment);
    float top = area.y + area.height - padding.top;
    for (RectTransform* child : children) {
        if (childControlWidth) {
            child->SetSizeWithCurrentAnchors(Axis::Horizontal, innerWidth);
        }
        // Read after the width may have changed, since the placement across depends on it.
        const Vector2 size = child->size();
        const float left = area.x + padding.left + (innerWidth - size.x) * align.x;
        const Vector3 current = child->localPosition();
        // The position is the pivot's: top 100, height 20 and pivot y 0.5 give y 90.
        child->SetLocalPosition(
            {left + size.x * child->pivot().x, top - size.y * (1.0f - child->pivot().y), current.z});
        top -= size.y + spacing;
    }
}

}  // namespace tessel
