#pragma once

#include "engine/ui/PointerEventData.h"

namespace tessel {

// Told of every pointer movement during a drag. The nearest object with this handler above the
// pressed element is the one that can be dragged.
// The event system calls handlers only on components that are active and enabled.
class IDragHandler {
public:
    virtual ~IDragHandler() = default;
    virtual void OnDrag(PointerEventData& eventData) = 0;
};

}  // namespace tessel
