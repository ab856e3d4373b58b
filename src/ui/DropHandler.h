#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Event.h"
#include "engine/ui/IDropHandler.h"
#include "engine/ui/PointerEventData.h"

// Forwards a dragged element released over its object to onDrop.
class DropHandler : public tessel::Behaviour, public tessel::IDropHandler {
public:
    bool disableHandler = false;  // forward nothing
    tessel::Event<tessel::PointerEventData&> onDrop;

    void OnDrop(tessel::PointerEventData& eventData) override;
};
