#pragma once

#include "engine/core/Vector2.h"

namespace tessel {

// The window (or offscreen target) the frame is drawn into. Screen coordinates are pixels with the
// origin at the bottom-left corner and y pointing up; a backend whose pointer reports y downwards
// flips it before handing positions to the engine.
class Screen {
public:
    static int width();
    static int height();
    static Vector2 size() { return {static_cast<float>(width()), static_cast<float>(height())}; }
    // Set by the render backend when the window is created or resized. Sizes below 1 become 1.
    static void SetSize(int width, int height);
};

}  // namespace tessel
