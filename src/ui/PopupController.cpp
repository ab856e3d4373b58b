/*
 * Runs a window's opening and closing. Show plays the opening state and notes when the window will
 * have settled; Hide plays the closing state and schedules the destruction of the object.
 * TakesInput combines the two, refusing input before settledAt_ and while the destruction is
 * pending. Both Show and Hide need an Animator on the window's object.
 */
#include "ui/PopupController.h"

#include <algorithm>
#include <stdexcept>

#include "engine/anim/Animator.h"
#include "engine/core/Debug.h"
#include "engine/core/Object.h"
#include "engine/core/Time.h"
#include "engine/ui/CanvasGroup.h"

namespace {

// Fixed, and not taken from the closing state's length: an animation longer than 1 s would be cut
// off.
constexpr float SelfDestructDelay = 1.0f;

tessel::Animator& WindowAnimator(const PopupController& controller) {
    tessel::Animator* animator = controller.GetComponent<tessel::Animator>();
    if (animator == nullptr) {
        throw std::logic_error("The window '" + controller.name() + "' has no Animator");
    }
    return *animator;
}

}  // namespace

std::string PopupController::ShowState(PopupAnimationType type) {
    // Without a default label a compiler can warn about an enumerator left out here, and unlisted
    // values still reach the last return.
    switch (type) {
        case PopupAnimationType::WindowAlter:
            return "WindowAlterShow";
        case PopupAnimationType::WindowSmall:
            return "WindowSmallShow";
        case PopupAnimationType::WindowFullscreenCenter:
            return "WindowFullscreenShowCenter";
        case PopupAnimationType::WindowFade:
            return "WindowFadeIn";
        case PopupAnimationType::WindowFullscreen:
            break;
    }
    return "WindowFullscreenShow";
}

std::string PopupController::HideState(PopupAnimationType type) {
    switch (type) {
        case PopupAnimationType::WindowAlter:
            return "WindowAlterHide";
        case PopupAnimationType::WindowSmall:
            return "WindowSmallHide";
        case PopupAnimationType::WindowFullscreenCenter:
            return "WindowFullscreenHideCenter";
        case PopupAnimationType::WindowFade:
            return "WindowFadeOut";
        case PopupAnimationType::WindowFullscreen:
            break;
    }
    return "WindowFullscreenHide";
}

void PopupController::Show() {
    tessel::Animator& animator = WindowAnimator(*this);
    const std::string state = ShowState(popupAnimationType);
    animator.Rebind();
    animator.Play(state);
    // The longer of the two times counts: shown at 10.0 with a state of 0.8 s and a smaller
    // kSettleSeconds, the window takes input from 10.8 on.
    settledAt_ = tessel::Time::timeAsDouble() + std::max(kSettleSeconds, animator.GetStateLength(state));
    tessel::Debug::Log("PLAY: " + state);
}

void PopupController::Hide() {
    // The pending call also marks the window as closing, so TakesInput is false from here on.
    Invoke("SelfDestruct", SelfDestructDelay, [this] { SelfDestruct(); });
    // Still drawn while it goes, but the pointer reaches what lies under it at once.
    auto* group = GetComponent<tessel::CanvasGroup>();
    if (group == nullptr) {
        group = &gameObject().AddComponent<tessel::CanvasGroup>();
    }
    group->blocksRaycasts = false;
    group->interactable = false;
    const std::string state = HideState(popupAnimationType);
    WindowAnimator(*this).Play(state);
    tessel::Debug::Log("PLAY: " + state);
}

void PopupController::HideTutorial() {
    Hide();
}

bool PopupController::TakesInput() const {
    return !IsHiding() && tessel::Time::timeAsDouble() >= settledAt_;
}

bool PopupController::IsHiding() const {
    // The name must match the one Hide passes to Invoke; if just one is changed, a closing window
    // no longer counts as hiding.
    return IsInvoking("SelfDestruct");
}

void PopupController::SelfDestruct() {
    // Destroys the whole window object, not just this component.
    tessel::Destroy(gameObject());
}
