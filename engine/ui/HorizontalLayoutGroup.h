#pragma once

#include "engine/ui/LayoutGroup.h"

namespace tessel {

// What a row does when its children do not fit its width.
enum class LayoutOverflow {
    Overlap,   // the gaps shrink evenly, below zero if need be, so the row spans exactly the width
    Overflow,  // the row keeps its spacing and sticks out, placed by the child alignment
};

// Lays the children out left to right (or right to left) in a row inside the padding. Children keep
// their own sizes unless the group controls them: a controlled width is an equal share of the row,
// a controlled height the full inner height. When the row is narrower than the space, the child
// alignment places it, or childForceExpandWidth shares the free width evenly among the children's
// cells, each child placed in its cell by the alignment. Vertically
// each child is placed by the child alignment within the inner height.
class HorizontalLayoutGroup : public LayoutGroup {
public:
    float spacing = 0.0f;
    bool childControlWidth = false;
    bool childControlHeight = false;
    bool childForceExpandWidth = false;
    bool childScaleWidth = false;  // a child's scale counts in the space it takes
    bool childScaleHeight = false;
    bool reverseArrangement = false;
    LayoutOverflow overflow = LayoutOverflow::Overlap;

protected:
    void Arrange(const std::vector<RectTransform*>& children) override;
    void AppendSettings(std::vector<float>& out) const override;
};

}  // namespace tessel
