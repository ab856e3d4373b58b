#pragma once

#include <memory>
#include <string>

#include "engine/anim/Animator.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "engine/scene/Sprite.h"
#include "engine/ui/Button.h"
#include "engine/ui/IPointerDownHandler.h"
#include "engine/ui/IPointerUpHandler.h"
#include "engine/ui/Image.h"
#include "engine/ui/PointerEventData.h"
#include "ui/actionTimeTypes.h"

// The game's button: a counted press plays the press animation and runs onClickAction ActionDelay
// seconds later; unless instantRepeat is set, the button then ignores presses for 0.3 s. Inside a
// scrolling list (isScrollView) only the engine button's click counts, so that a drag does not press.
// A button inside a window counts no press while the window does not take input (PopupController).
class ButtonAdvanced : public tessel::Behaviour,
                       public tessel::IPointerDownHandler,
                       public tessel::IPointerUpHandler {
public:
    tessel::Event<> onClickAction;
    std::string AnimationName = "ButtonTap";
    float ActionDelay = 0.2f;
    bool isEnabled = true;
    bool instantRepeat = false;
    tessel::Ref<tessel::Animator> AnimatorComponent;
    tessel::Ref<tessel::Button> ButtonComponent;
    actionTimeTypes actionType = actionTimeTypes::OnUp;
    bool isScrollView = false;
    // While a pointer holds it down, stateImage shows pressedSprite, else normalSprite (when set).
    tessel::Ref<tessel::Image> stateImage;
    std::shared_ptr<tessel::Sprite> normalSprite;
    std::shared_ptr<tessel::Sprite> pressedSprite;

    // Adds the animator (with the "Button" controller resource) and, in a scroll view, the engine
    // button when the object has none.
    void Start() override;
    void OnPointerDown(tessel::PointerEventData& eventData) override;
    void OnPointerUp(tessel::PointerEventData& eventData) override;
    // The engine button's click inside a scroll view.
    void TaskOnClick();
    // Raises onClickAction.
    void performAction();
    void reenableButton();
    void OnDisable() override;

private:
    void Press();
    void ShowHeld(bool held);
};
