#pragma once

#include <functional>

#include "engine/core/Behaviour.h"
#include "engine/core/RectTransform.h"
#include "engine/core/Ref.h"

// A volume from 0 to 1 in tenths: a bar whose fill grows from its left end with the level, and
// controls that take it a tenth down or up.
class VolumeControl : public tessel::Behaviour {
public:
    static constexpr int kSteps = 10;

    // Anchored at the bar's left end; its width is the bar's times the level.
    tessel::Ref<tessel::RectTransform> fill;
    float barWidth = 0;
    // Told the new level after a step that changed it.
    std::function<void(float)> onChange;

    float level() const { return static_cast<float>(steps_) / kSteps; }
    // Shows the level, rounded to a tenth and kept within 0 to 1; tells no one.
    void SetLevel(float level);
    // A tenth down (negative) or up; past either end nothing changes.
    void Step(int tenths);

private:
    void Show();
    int steps_ = kSteps;
};
