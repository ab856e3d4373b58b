#pragma once

#include <cstdint>

// The moments of a drag that DraggHandler forwards.
enum class DragPhase : std::int32_t {
    Initialize = 0,  // a press that may start a drag
    Begin = 1,
    Drag = 2,
    End = 3,
};
