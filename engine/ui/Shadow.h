#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Color.h"
#include "engine/core/Vector2.h"

namespace tessel {

// A soft drop shadow behind the graphic on the same object: the graphic's shape in the shadow
// colour, blurred over `size` canvas units and moved by the offset. Switched with SetEnabled.
class Shadow : public Behaviour {
public:
    float size = 10.0f;  // blur radius, canvas units
    float offsetAngle =
        90.0f;  // direction of the offset in degrees, clockwise from screen right: 90 is straight down
    float offsetDistance = 4.0f;  // canvas units
    Color color{0.0f, 0.0f, 0.0f, 0.5f};

    // The shadow's displacement in canvas units (x right, y up).
    Vector2 Offset() const;
};

}  // namespace tessel
