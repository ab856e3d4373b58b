#pragma once

#include "Shape.h"

namespace paint {

// The pip of a suit, about one unit wide and high: 1 hearts, 2 spades, 3 diamonds, 4 clubs.
Shape SuitPip(int suit);
// The suit's pip, width pixels wide, with its centre at (x, y); turned upside down when asked.
Shape SuitPipAt(int suit, float width, float x, float y, bool upsideDown = false);

}  // namespace paint
