/*
 * Keeps the level as a whole number of steps, so repeated steps add up no rounding errors;
 * SetLevel only redraws, while Step also calls onChange.
 */
#include "ui/VolumeControl.h"

#include <algorithm>
#include <cmath>

void VolumeControl::SetLevel(float level) {
    // A level of 0.26 gives 2.6, rounds to 3 and becomes 0.3.
    steps_ = std::clamp(static_cast<int>(std::lround(level * kSteps)), 0, kSteps);
    Show();
}

void VolumeControl::Step(int tenths) {
    const int steps = std::clamp(steps_ + tenths, 0, kSteps);
    if (steps == steps_) {
        return;
    }
    steps_ = steps;
    Show();
    if (onChange) {
        onChange(level());
    }
}

void VolumeControl::Show() {
    if (tessel::RectTransform* rect = fill.get()) {
        tessel::Vector2 size = rect->sizeDelta();
        size.x = barWidth * level();
        rect->SetSizeDelta(size);
        rect->gameObject().SetActive(steps_ > 0);
    }
}
