/*
 * Turns left-button pointer events into a pressed flag and a click callback, and writes the
 * matching colour to the target graphic's stateTint. Other pointer buttons are ignored.
 */
#include "engine/ui/Button.h"

#include "engine/core/Object.h"
#include "engine/ui/CanvasGroup.h"

namespace tessel {

void Button::Awake() {
    if (!targetGraphic) {
        targetGraphic = GetComponent<Graphic>();
    }
    ApplyTransition();
}

bool Button::IsInteractable() const {
    return interactable && CanvasGroup::IsInteractable(gameObject());
}

Color Button::CurrentStateColor() const {
    if (!IsInteractable()) {
        return disabledColor;
    }
    return pressed_ ? pressedColor : normalColor;
}

void Button::ApplyTransition() {
    if (transition == ButtonTransition::ColorTint && targetGraphic) {
        targetGraphic->stateTint = CurrentStateColor();
    }
}

void Button::OnPointerDown(PointerEventData& eventData) {
    if (eventData.button != PointerButton::Left || !IsInteractable()) {
        return;
    }
    pressed_ = true;
    ApplyTransition();
}

void Button::OnPointerUp(PointerEventData& eventData) {
    if (eventData.button != PointerButton::Left) {
        return;
    }
    // Interactability is not asked here, so a button that was switched off while held still drops
    // its pressed state.
    pressed_ = false;
    ApplyTransition();
}

void Button::OnPointerClick(PointerEventData& eventData) {
    if (eventData.button != PointerButton::Left || !isActiveAndEnabled() || !IsInteractable()) {
        return;
    }
    onClick.Invoke();
}

void Button::OnDisable() {
    // A button disabled while held must not come back pressed. The normal tint is written directly
    // because CurrentStateColor() could still give the disabled colour.
    pressed_ = false;
    if (transition == ButtonTransition::ColorTint && targetGraphic) {
        targetGraphic->stateTint = normalColor;
    }
}

void Button::LateUpdate() {
    // The interactable flags here and on the groups above can change without a pointer event, so
    // the tint is refreshed each frame.
    ApplyTransition();
}

}  // namespace tessel
