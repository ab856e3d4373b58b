#pragma once

#include "engine/ui/PointerEventData.h"

namespace tessel {

// Told when a drag ends with the pointer over this object (or a descendant without a handler).
// The event system calls handlers only on components that are active and enabled.
class IDropHandler {
public:
    virtual ~IDropHandler() = default;
    virtual void OnDrop(PointerEventData& eventData) = 0;
};

}  // namespace tessel
