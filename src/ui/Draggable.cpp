/*
 * Moves a UI element along with the pointer and keeps its canvas group from blocking raycasts
 * between the begin and the end of the drag. Without a group the element still moves.
 */
#include "ui/Draggable.h"

#include "engine/core/Transform.h"

void Draggable::Awake() {
    canvasGroup = GetComponent<tessel::CanvasGroup>();
}

void Draggable::OnBeginDrag(tessel::PointerEventData& eventData) {
    (void)eventData;
    if (canvasGroup) {
        canvasGroup->blocksRaycasts = false;
    }
}

void Draggable::OnDrag(tessel::PointerEventData& eventData) {
    tessel::Vector3 position = transform().position();
    // Adds the movement instead of taking the pointer's position, so the element does not jump to
    // the pointer; z stays unchanged.
    transform().SetPosition({position.x + eventData.delta.x, position.y + eventData.delta.y, position.z});
    transform().SetAsLastSibling();
}

void Draggable::OnEndDrag(tessel::PointerEventData& eventData) {
    (void)eventData;
    if (canvasGroup) {
        canvasGroup->blocksRaycasts = true;
    }
}
