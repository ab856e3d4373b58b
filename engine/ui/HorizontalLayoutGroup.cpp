/*
 * Places children in a row in two passes. The first sizes and measures them; the second walks a
 * running x from left to right. Between the two, the free or missing width is turned into a start
 * offset, wider cells or a changed gap.
 */
#include "engine/ui/HorizontalLayoutGroup.h"

#include <algorithm>

#include "engine/core/RectTransform.h"

namespace tessel {

void HorizontalLayoutGroup::AppendSettings(std::vector<float>& out) const {
    out.insert(out.end(), {spacing, childControlWidth ? 1.0f : 0.0f, childControlHeight ? 1.0f : 0.0f,
                           childForceExpandWidth ? 1.0f : 0.0f, childScaleWidth ? 1.0f : 0.0f,
                           childScaleHeight ? 1.0f : 0.0f, reverseArrangement ? 1.0f : 0.0f,
                           static_cast<float>(overflow)});
}

void HorizontalLayoutGroup::Arrange(const std::vector<RectTransform*>& input) {
    std::vector<RectTransform*> children = input;
    if (children.empty()) {
        return;
    }
    if (reverseArrangement) {
        std::reverse(children.begin(), children.end());
    }
    Rect area = rectTransform().rect();
    float innerWidth = std::max(area.width - padding.horizontal(), 0.0f);
    float innerHeight = std::max(area.height - padding.vertical(), 0.0f);
    Vector2 align = AnchorFraction(childAlignment);
    auto n = static_cast<float>(children.size());

    std::vector<float> widths;
    std::vector<float> heights;
    float sum = 0;
    for (RectTransform* child : children) {
        if (childControlWidth) {
            // Three children in 320 with spacing 10 get (320 - 20) / 3 = 100 each.
            child->SetSizeWithCurrentAnchors(Axis::Horizontal,
                                             std::max((innerWidth - spacing * (n - 1)) / n, 0.0f));
        }
        if (childControlHeight) {
            child->SetSizeWithCurrentAnchors(Axis::Vertical, innerHeight);
        }
        // Read after the resizing above, so controlled children are measured at their new size.
        Vector2 size = child->size();
        Vector3 scale = child->localScale();
        widths.push_back(size.x * (childScaleWidth ? scale.x : 1.0f));
        heights.push_back(size.y * (childScaleHeight ? scale.y : 1.0f));
        sum += widths.back();
    }

    float total = sum + spacing * (n - 1);
    float gap = spacing;
    float start = area.x + padding.left;
    float extraPerCell = 0;
    if (total <= innerWidth) {
        if (childForceExpandWidth && !childControlWidth) {
            // A row of 200 in 320 with three children adds 40 to each cell.
            extraPerCell = (innerWidth - total) / n;
        } else {
            start += (innerWidth - total) * align.x;
        }
    } else if (overflow == LayoutOverflow::Overlap && children.size() > 1) {
        // Three children of 120 in 300 get a gap of -30. A lone child has no gap, and n - 1 would
        // be zero.
        gap = (innerWidth - sum) / (n - 1);
    } else {
        // The difference is negative here, so centring makes the row stick out equally on both
        // sides.
        start += (innerWidth - total) * align.x;
    }

    float x = start;
    float bottom = area.y + padding.bottom;
    for (std::size_t i = 0; i < children.size(); ++i) {
        RectTransform* child = children[i];
        float left = x + extraPerCell * align.x;
        float childBottom = bottom + (innerHeight - heights[i]) * align.y;
        Vector3 current = child->localPosition();
        // The position is that of the pivot: a left edge at 20, width 100 and pivot 0.5 give x =
        // 70. Depth is kept.
        child->SetLocalPosition(
            {left + widths[i] * child->pivot().x, childBottom + heights[i] * child->pivot().y, current.z});
        x += widths[i] + extraPerCell + gap;
    }
}

}  // namespace tessel
