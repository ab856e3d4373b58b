/*
 * Turns the engine's four drag callbacks into one onDrag event tagged with its DragPhase. They all
 * pass through Forward, which drops them while disableHandler is set, and the end of a drag plays
 * a sound before it is forwarded.
 */
#include "ui/DraggHandler.h"

#include "audio/SimpleAudioManager.h"
#include "frame/G.h"
#include "frame/Global.h"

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
    // Forward makes the same test, but here it also keeps the sound from playing.
    if (disableHandler) {
        return;
    }
    if (Global* global = G::O.get()) {
        if (SimpleAudioManager* audio = global->SimpleAudioManager.get()) {
            audio->PlayOneShot("click");
        }
    }
    Forward(eventData, DragPhase::End);
}
