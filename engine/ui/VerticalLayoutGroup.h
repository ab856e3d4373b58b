#pragma once

#include <vector>

#include "engine/ui/LayoutGroup.h"

namespace tessel {

// Lays the children out top to bottom in a column inside the padding, spacing apart, each keeping
// its own size unless childControlWidth gives it the full inner width. The column starts at the top
// and sticks out at the bottom when it is longer than the space; each child is placed across by the
// child alignment.
class VerticalLayoutGroup : public LayoutGroup {
public:
    float spacing = 0.0f;
    bool childControlWidth = false;

protected:
    void Arrange(const std::vector<RectTransform*>& children) override;
    void AppendSettings(std::vector<float>& out) const override;
};

}  // namespace tessel
