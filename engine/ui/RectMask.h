#pragma once

#include "engine/core/Behaviour.h"

namespace tessel {

// Limits the drawing of its object's descendants to the object's rectangle (its screen-aligned
// bounds), within any mask above it. Drawing only: pointer hits are not limited.
class RectMask : public Behaviour {};

}  // namespace tessel
