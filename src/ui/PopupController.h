#pragma once

#include <string>

#include "engine/core/Ref.h"
#include "frame/VareBehavior.h"
#include "ui/PopupAnimationType.h"

class PopupGUI;

// The base of every window's controller: plays the window's show and hide states on the animator of
// its object and removes the window after hiding.
class PopupController : public VareBehavior {
public:
    tessel::Ref<PopupGUI> popupGUI;  // the factory that opened the window
    PopupAnimationType popupAnimationType = PopupAnimationType::WindowFullscreen;

    // Resets the window's animator and plays the show state; logs "PLAY: " and the state.
    void Show();
    // Plays the hide state and destroys the window 1.0 s later; logs "PLAY: " and the state.
    void Hide();
    // Exactly Hide, under the second name that close controls may be bound to.
    void HideTutorial();
    // Destroys the whole window.
    void SelfDestruct();
    // Whether the window's controls take presses: not before its show state has played (and at least
    // kSettleSeconds since Show), so that a press meant for what was there before does not land on a
    // window nobody has seen yet; never once it is hiding.
    bool TakesInput() const;
    // Whether Hide was called: the window is on its way out.
    bool IsHiding() const;

    static constexpr float kSettleSeconds = 0.3f;

    // The state names of an animation type.
    static std::string ShowState(PopupAnimationType type);
    static std::string HideState(PopupAnimationType type);

private:
    double settledAt_ = 0.0;  // game time from which the controls take presses
};
