/*
 * Merges the engine's four drag callbacks into a single event, so that a listener subscribes once
 * and tells the moments of a drag apart by the DragPhase argument.
 */
#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Event.h"
#include "engine/ui/IBeginDragHandler.h"
#include "engine/ui/IDragHandler.h"
#include "engine/ui/IEndDragHandler.h"
#include "engine/ui/IInitializePotentialDragHandler.h"
#include "engine/ui/PointerEventData.h"
#include "ui/DragPhase.h"

// Forwards every phase of a drag of its object to onDrag.
class DraggHandler : public tessel::Behaviour,
                     public tessel::IInitializePotentialDragHandler,
                     public tessel::IBeginDragHandler,
                     public tessel::IDragHandler,
                     public tessel::IEndDragHandler {
public:
    // Read at each callback, so setting it in the middle of a drag drops the remaining phases, End
    // included.
    bool disableHandler = false;  // forward nothing
    // Listeners get the engine's own event data by reference, followed by the phase.
    tessel::Event<tessel::PointerEventData&, DragPhase> onDrag;

    void OnInitializePotentialDrag(tessel::PointerEventData& eventData) override;
    void OnBeginDrag(tessel::PointerEventData& eventData) override;
    void OnDrag(tessel::PointerEventData& eventData) override;
    void OnEndDrag(tessel::PointerEventData& eventData) override;

private:
    void Forward(tessel::PointerEventData& eventData, DragPhase phase);
};
