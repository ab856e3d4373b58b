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

    // The state names of an animation type.
    static std::string ShowState(PopupAnimationType type);
    static std::string HideState(PopupAnimationType type);
};
