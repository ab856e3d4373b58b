#include "ui/DraggHandler.h"

void DraggHandler::Forward(tessel::PointerEventData& eventData, DragPhase phase) {
    if (!disableHandler) {
        onDrag.Invoke(eventData, phase);
    }
}

void DraggHandler::OnInitializePotentialDrag(tessel::PointerEventData& eventData) {
    Forward(eventData, DragPhase::Initialize);
}

void DraggHandler::OnBeginDrag(tessel::PointerEventData& eventData) {
    Forward(eventData, DragPhase::Begin);
}

void DraggHandler::OnDrag(tessel::PointerEventData& eventData) {
    Forward(eventData, DragPhase::Drag);
}

void DraggHandler::OnEndDrag(tessel::PointerEventData& eventData) {
    Forward(eventData, DragPhase::End);
}
