#pragma once

#include <initializer_list>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Object.h"
#include "engine/core/Ref.h"
#include "engine/scene/Prefab.h"

class PopupController;

namespace tessel {
class HouseAdsScreen;
}

// Plays the screens and windows with the keyboard. The keyboard acts on the open window when there
// is one, else on the screen's controls that a tap would reach (none under a question the screen
// asks over them): its buttons and text fields. Tab, Right and Down move the
// focus to the next control in reading order (rows from the top, left to right), Shift+Tab, Left and
// Up to the one before; Enter or Space presses the focused control as a tap would (a text field then
// has the keyboard until the focus moves on); Escape presses the window's close control (its control
// named "CloseButton" or "CancelButton"), or on a screen its "CancelButton" (a question the screen
// asks) or else its "BackButton", where there is one. A window opens with the focus
// on its close control, or on its first control without one; on a screen the focus appears with the
// first key. When a window goes, the focus goes back to the control it was on before the window
// opened (the control that opened it, when the keyboard did). The focus is shown by a copy of
// focusFrame inside the focused control.
//
// An advert card covers everything, windows included, and takes every key while it is open: Escape,
// Enter and Space close it, as its close control does.
//
// It reads the keys late in the frame (LateUpdate) and only those no one took before it, so a screen
// with keys of its own (the card table) takes them first.
class KeyboardNavigator : public tessel::Behaviour {
public:
    tessel::Prefab focusFrame;

    // The window the keyboard acts on: the newest window of the scene's popup factory that is open
    // and not closing; nullptr when there is none.
    static PopupController* OpenWindow();
    // The house advert screen while it shows a card; nullptr otherwise.
    static tessel::HouseAdsScreen* OpenAdvert();
    // Whether anything covers the screen: an open window or an advert card. The screen under it
    // then takes no keys.
    static bool Covered() { return OpenWindow() != nullptr || OpenAdvert() != nullptr; }
    // The controls under root (or, with no root, those of the active screens outside any window)
    // that can be seen, in reading order.
    static std::vector<tessel::Behaviour*> Controls(const tessel::Object* root);
    // The control of the first of the names that one of the controls has; nullptr when none has one.
    static tessel::Behaviour* Named(const std::vector<tessel::Behaviour*>& controls,
                                    std::initializer_list<const char*> names);
    // The window's close control among its controls; nullptr when it has none.
    static tessel::Behaviour* CloseControl(const std::vector<tessel::Behaviour*>& controls);
    // Presses the control as a tap on it would.
    static void Press(tessel::Behaviour& control);

    // The control the focus is on (a ButtonAdvanced or a TextField); nullptr when none.
    tessel::Behaviour* focused() const { return focused_.get(); }
    // Takes the focus off the screen's control, when keys of the screen's own (the table's card
    // keys) take over; a window's focus stays.
    void LeaveScreenFocus();

    void LateUpdate() override;

private:
    struct Remembered {
        tessel::Ref<tessel::Object> window;
        tessel::Ref<tessel::Behaviour> control;
    };

    void Focus(tessel::Behaviour* control);
    // Shows the frame inside the object, or takes it away with none.
    void ShowFrame(tessel::Transform* inside);
    // Keys while an advert card is open.
    void AdvertKeys(tessel::HouseAdsScreen& advert);
    void Remember(tessel::Object* window, tessel::Behaviour* control);
    tessel::Behaviour* Recall(const tessel::Object* window) const;

    tessel::Ref<tessel::Behaviour> focused_;
    tessel::Ref<tessel::Object> frame_;
    tessel::Ref<tessel::Object> scope_;  // the window the focus belongs to
    bool inWindow_ = false;
    tessel::Ref<tessel::Behaviour> screenFocus_;  // the screen's focus while a window is open
    std::vector<Remembered> windowFocus_;         // each window's focus while one over it is open
};
