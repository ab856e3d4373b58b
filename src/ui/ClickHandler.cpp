/*
 * Passes clicks on to the listeners of onClick, unless disableHandler is set.
 */
#include "ui/ClickHandler.h"

void ClickHandler::OnPointerClick(tessel::PointerEventData& eventData) {
    if (!disableHandler) {
        onClick.Invoke(eventData);
    }
}
