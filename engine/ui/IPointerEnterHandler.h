#pragma once

#include "engine/ui/PointerEventData.h"

namespace tessel {

// Told when the pointer comes over this object or one of its descendants.
// The event system calls handlers only on components that are active and enabled.
class IPointerEnterHandler {
public:
    virtual ~IPointerEnterHandler() = default;
    virtual void OnPointerEnter(PointerEventData& eventData) = 0;
};

}  // namespace tessel
