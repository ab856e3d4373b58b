/*
 * Turns pointer events into delayed button actions. Pointer down, pointer up and, in a scroll
 * view, the engine button's click can each lead to Press, which asks the surrounding window, plays
 * sound and animation and schedules the action. isEnabled is the lock they share: the entry points
 * test it, Press clears it and reenableButton sets it again.
 */
#include "ui/ButtonAdvanced.h"

#include <memory>

#include "audio/SimpleAudioManager.h"
#include "engine/anim/AnimatorController.h"
#include "engine/scene/Resources.h"
#include "frame/G.h"
#include "frame/Global.h"
#include "ui/PopupController.h"

namespace {
// Counted in seconds from the press, not from the action. With an ActionDelay of 0.2 the action
// runs first and the button wakes 0.1 s later; with a delay above 0.3 a second press can count
// before the first action has run.
constexpr float CoolDown = 0.3f;
}

void ButtonAdvanced::Start() {
    if (tessel::Animator* existing = GetComponent<tessel::Animator>()) {
        // An animator assigned beforehand is kept, even when the object has one of its own.
        if (!AnimatorComponent) {
            AnimatorComponent = existing;
        }
    } else {
        tessel::Animator& animator = gameObject().AddComponent<tessel::Animator>();
        animator.runtimeAnimatorController = tessel::Resources::Load<tessel::AnimatorController>("Button");
        AnimatorComponent = &animator;
    }
    if (isScrollView && GetComponent<tessel::Button>() == nullptr) {
        tessel::Button& button = gameObject().AddComponent<tessel::Button>();
        button.transition = tessel::ButtonTransition::None;
        tessel::Ref<ButtonAdvanced> self(this);
        button.onClick.AddListener([self] {
            if (ButtonAdvanced* b = self.get()) {
                b->TaskOnClick();
            }
        });
        ButtonComponent = &button;
    }
}

void ButtonAdvanced::OnPointerDown(tessel::PointerEventData& eventData) {
    (void)eventData;
    // The picture changes before isEnabled is tested, so a button that ignores the press still
    // looks held.
    ShowHeld(true);
    if (actionType == actionTimeTypes::OnDown && isEnabled && !isScrollView) {
        Press();
    }
}

void ButtonAdvanced::OnPointerUp(tessel::PointerEventData& eventData) {
    (void)eventData;
    ShowHeld(false);
    if (actionType == actionTimeTypes::OnUp && isEnabled && !isScrollView) {
        Press();
    }
}

void ButtonAdvanced::OnDisable() {
    // A button disabled while held might get no pointer-up, so the normal picture is put back
    // here.
    ShowHeld(false);
}

void ButtonAdvanced::ShowHeld(bool held) {
    tessel::Image* image = stateImage.get();
    const auto& sprite = held ? pressedSprite : normalSprite;
    if (image != nullptr && sprite) {
        image->sprite = sprite;
    }
}

void ButtonAdvanced::TaskOnClick() {
    if (isEnabled && isScrollView) {
        Press();
    }
}

void ButtonAdvanced::performAction() {
    onClickAction.Invoke();
}

void ButtonAdvanced::reenableButton() {
    isEnabled = true;
}

void ButtonAdvanced::Press() {
    // A window still coming in, or already going, takes no press.
    if (const auto* window = GetComponentInParent<PopupController>();
        window != nullptr && !window->TakesInput()) {
        // Leaving before isEnabled is cleared means that a refused press starts no cooldown.
        return;
    }
    if (Global* global = G::O.get()) {
        if (SimpleAudioManager* audio = global->SimpleAudioManager.get()) {
            audio->PlayOneShot("button");
        }
    }
    if (tessel::Animator* animator = AnimatorComponent.get()) {
        animator->Rebind();
        animator->Play(AnimationName);
    }
    Invoke("performAction", ActionDelay, [this] { performAction(); });
    if (!instantRepeat) {
        isEnabled = false;
        Invoke("reenableButton", CoolDown, [this] { reenableButton(); });
    }
}
