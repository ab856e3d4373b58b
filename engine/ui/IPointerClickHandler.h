#pragma once

#include "engine/ui/PointerEventData.h"

namespace tessel {

// Told when the pointer is pressed and released on this object without a drag in between.
// The event system calls handlers only on components that are active and enabled.
class IPointerClickHandler {
public:
    virtual ~IPointerClickHandler() = default;
    virtual void OnPointerClick(PointerEventData& eventData) = 0;
};

}  // namespace tessel
