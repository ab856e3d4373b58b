#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Color.h"

namespace tessel {

// Changes the colours of the graphic on the same object in hue, saturation and value (brightness),
// pixel by pixel, tint included. Switched with SetEnabled.
class ColorModifier : public Behaviour {
public:
    float hue = 0.0f;         // shift in degrees
    float saturation = 1.0f;  // multiplier; 0 turns the graphic grey
    float value = 1.0f;       // multiplier; 0 turns it black

    // The colour as drawn with this modifier on; alpha is kept.
    Color Apply(Color color) const;
};

}  // namespace tessel
