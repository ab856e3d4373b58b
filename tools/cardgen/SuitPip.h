#pragma once

#include "paint/Shape.h"

namespace cardgen {

// The pip of a suit, about one unit wide and high: 1 hearts, 2 spades, 3 diamonds, 4 clubs.
paint::Shape SuitPip(int suit);

}  // namespace cardgen
