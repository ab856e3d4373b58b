#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Color.h"
#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/IPointerClickHandler.h"
#include "engine/ui/IPointerDownHandler.h"
#include "engine/ui/IPointerUpHandler.h"

namespace tessel {

// How a button shows its state on its target graphic.
enum class ButtonTransition {
    None,
    ColorTint,  // the target graphic's stateTint becomes the colour of the state
};

// A clickable control: onClick runs on a click (press and release on the button without a drag)
// while the button is interactable and every group above it is.
class Button : public Behaviour,
               public IPointerDownHandler,
               public IPointerUpHandler,
               public IPointerClickHandler {
public:
    Event<> onClick;
    bool interactable = true;
    ButtonTransition transition = ButtonTransition::ColorTint;
    Ref<Graphic> targetGraphic;  // the graphic on the same object unless set
    Color normalColor = Color::white();
    Color pressedColor = Color::FromBytes(200, 200, 200);
    Color disabledColor = Color::FromBytes(200, 200, 200, 128);

    // Interactable itself and under groups that are.
    bool IsInteractable() const;
    bool isPressed() const { return pressed_; }
    // The tint the button's state calls for: disabled, pressed or normal.
    Color CurrentStateColor() const;

    void OnPointerDown(PointerEventData& eventData) override;
    void OnPointerUp(PointerEventData& eventData) override;
    void OnPointerClick(PointerEventData& eventData) override;

    void Awake() override;
    void OnDisable() override;
    void LateUpdate() override;

private:
    void ApplyTransition();
    bool pressed_ = false;
};

}  // namespace tessel
