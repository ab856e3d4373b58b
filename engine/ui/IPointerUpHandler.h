#pragma once

#include "engine/ui/PointerEventData.h"

namespace tessel {

// Told when the pointer is released after this object took the press, wherever the pointer is then.
// The event system calls handlers only on components that are active and enabled.
class IPointerUpHandler {
public:
    virtual ~IPointerUpHandler() = default;
    virtual void OnPointerUp(PointerEventData& eventData) = 0;
};

}  // namespace tessel
