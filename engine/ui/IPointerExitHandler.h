#pragma once

#include "engine/ui/PointerEventData.h"

namespace tessel {

// Told when the pointer is no longer over this object or any of its descendants.
// The event system calls handlers only on components that are active and enabled.
class IPointerExitHandler {
public:
    virtual ~IPointerExitHandler() = default;
    virtual void OnPointerExit(PointerEventData& eventData) = 0;
};

}  // namespace tessel
