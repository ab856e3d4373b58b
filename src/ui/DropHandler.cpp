/*
 * Passes drops on to the listeners of onDrop, unless disableHandler is set.
 */
#include "ui/DropHandler.h"

void DropHandler::OnDrop(tessel::PointerEventData& eventData) {
    if (!disableHandler) {
        onDrop.Invoke(eventData);
    }
}
