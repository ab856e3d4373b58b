#pragma once

#include "engine/ui/PointerEventData.h"

namespace tessel {

// Told when a press makes this object the drag handler, before the pointer has moved;
// setting eventData.useDragThreshold to false starts the drag with the first movement.
// The event system calls handlers only on components that are active and enabled.
class IInitializePotentialDragHandler {
public:
    virtual ~IInitializePotentialDragHandler() = default;
    virtual void OnInitializePotentialDrag(PointerEventData& eventData) = 0;
};

}  // namespace tessel
