#pragma once

#include "engine/ui/PointerEventData.h"

namespace tessel {

// Told when the pointer, pressed, moves past the event system's drag threshold.
// The event system calls handlers only on components that are active and enabled.
class IBeginDragHandler {
public:
    virtual ~IBeginDragHandler() = default;
    virtual void OnBeginDrag(PointerEventData& eventData) = 0;
};

}  // namespace tessel
