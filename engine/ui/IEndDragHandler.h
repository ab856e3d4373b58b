#pragma once

#include "engine/ui/PointerEventData.h"

namespace tessel {

// Told when the pointer is released during a drag, after the drop has been delivered.
// The event system calls handlers only on components that are active and enabled.
class IEndDragHandler {
public:
    virtual ~IEndDragHandler() = default;
    virtual void OnEndDrag(PointerEventData& eventData) = 0;
};

}  // namespace tessel
