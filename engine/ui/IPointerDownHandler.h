#pragma once

#include "engine/ui/PointerEventData.h"

namespace tessel {

// Told when the pointer goes down on the object, or on a descendant that has no handler of its own.
// The event system calls handlers only on components that are active and enabled.
class IPointerDownHandler {
public:
    virtual ~IPointerDownHandler() = default;
    virtual void OnPointerDown(PointerEventData& eventData) = 0;
};

}  // namespace tessel
