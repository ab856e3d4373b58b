/*
 * Lets the keyboard move between buttons and text fields and press them. In LateUpdate an open
 * advert card takes the keys alone; otherwise the topmost window, or the screen when there is
 * none, becomes the scope, its controls are gathered in reading order and the keys act on them.
 * Focus sets focused_ and moves the frame with it, while scope_ and inWindow_ hold the last scope,
 * so that a change can save one focus and restore another. Frames with neither a key nor a scope
 * change skip the gathering.
 */
#include "ui/KeyboardNavigator.h"

#include <algorithm>
#include <cmath>

#include "ads/AdsAgent.h"
#include "engine/ads/HouseAds.h"
#include "engine/ads/HouseAdsScreen.h"
#include "engine/core/RectTransform.h"
#include "engine/input/Input.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/PointerEventData.h"
#include "engine/ui/PointerScript.h"
#include "frame/G.h"
#include "frame/Global.h"
#include "ui/ButtonAdvanced.h"
#include "ui/PopupController.h"
#include "ui/PopupGUI.h"
#include "ui/TextField.h"

using tessel::Input;
using tessel::KeyCode;

namespace {

bool InsideWindow(const tessel::Object& object) {
    return object.GetComponentInParent<PopupController>() != nullptr;
}

// Whether a tap at the control's centre would reach it: nothing drawn over it takes the tap first.
bool PointerReaches(const tessel::Behaviour& control) {
    auto* rect = dynamic_cast<const tessel::RectTransform*>(&control.transform());
    if (rect == nullptr) {
        return false;
    }
    const std::vector<tessel::RaycastResult> hits =
        tessel::EventSystem::RaycastAll(tessel::PointerScript::ScreenCentre(*rect));
    const tessel::Object* top = hits.empty() ? nullptr : hits.front().gameObject.get();
    // Climbs from the topmost hit through its parents, so a label or picture inside the control
    // counts as the control itself.
    for (const tessel::Transform* t = top != nullptr ? &top->transform() : nullptr; t != nullptr;
         t = t->parent()) {
        if (&t->gameObject() == &control.gameObject()) {
            return true;
        }
    }
    return false;
}

// Whether the control is among those Controls(scope) gathers, found without a scan of every object.
bool InScope(const tessel::Behaviour& control, const tessel::Object* scope) {
    if (!control.isActiveAndEnabled() ||
        dynamic_cast<const tessel::RectTransform*>(&control.transform()) == nullptr) {
        return false;
    }
    // Below a window its descendants belong to the scope; on the screen only controls outside
    // every window do.
    return scope != nullptr ? control.transform().IsChildOf(scope->transform())
                            : !InsideWindow(control.gameObject());
}

bool NavigationKeyDown() {
    for (KeyCode key : {KeyCode::Tab, KeyCode::RightArrow, KeyCode::DownArrow, KeyCode::LeftArrow,
                        KeyCode::UpArrow, KeyCode::Return, KeyCode::Space, KeyCode::Escape}) {
        // Only looks at the key; the press stays for LateUpdate to take.
        if (Input::GetKeyDown(key)) {
            return true;
        }
    }
    return false;
}

}  // namespace

PopupController* KeyboardNavigator::OpenWindow() {
    PopupGUI* factory = G::O ? G::O->popupGUI.get() : nullptr;
    if (factory == nullptr || !factory->container) {
        return nullptr;
    }
    tessel::Transform& container = *factory->container;
    // Runs from the last child down, because later siblings are drawn on top.
    for (int i = container.childCount() - 1; i >= 0; --i) {
        tessel::Object& child = container.GetChild(i).gameObject();
        if (!child.activeInHierarchy()) {
            continue;
        }
        PopupController* window = child.GetComponent<PopupController>();
        // A window waiting for its SelfDestruct call is on its way out, so the keys already go to
        // the one below it.
        if (window != nullptr && !window->IsInvoking("SelfDestruct")) {
            return window;
        }
    }
    return nullptr;
}

tessel::HouseAdsScreen* KeyboardNavigator::OpenAdvert() {
    ::AdsAgent* agent = G::O ? G::O->AdsAgent.get() : nullptr;
    // The cast gives nullptr for any other kind of SDK, so only a house advert with a card present
    // counts as open.
    auto* house = agent != nullptr ? dynamic_cast<tessel::HouseAds*>(agent->sdk.get()) : nullptr;
    tessel::HouseAdsScreen* screen = house != nullptr ? house->screen().get() : nullptr;
    return screen != nullptr && screen->card() != nullptr ? screen : nullptr;
}

std::vector<tessel::Behaviour*> KeyboardNavigator::Controls(const tessel::Object* root) {
    std::vector<tessel::Behaviour*> controls;
    const auto add = [&](const auto& found) {
        for (tessel::Behaviour* control : found) {
            // The search over the whole scene also finds controls in windows, which are dropped
            // here; with a root, everything found under it belongs.
            if (root != nullptr || !InsideWindow(control->gameObject())) {
                controls.push_back(control);
            }
        }
    };
    if (root != nullptr) {
        add(root->GetComponentsInChildren<ButtonAdvanced>());
        add(root->GetComponentsInChildren<TextField>());
    } else {
        add(tessel::Object::FindObjectsOfType<ButtonAdvanced>());
        add(tessel::Object::FindObjectsOfType<TextField>());
    }
    struct Placed {
        tessel::Behaviour* control;
        tessel::Vector2 centre;
        float height;
    };
    std::vector<Placed> placed;
    for (tessel::Behaviour* control : controls) {
        auto* rect = dynamic_cast<tessel::RectTransform*>(&control->transform());
        if (rect == nullptr || !control->isActiveAndEnabled()) {
            continue;
        }
        // The height is measured between screen points, which puts it in the same units as the
        // centres compared below.
        const tessel::Vector2 bottom = tessel::PointerScript::ScreenPoint(*rect, {0.5f, 0.0f});
        const tessel::Vector2 top = tessel::PointerScript::ScreenPoint(*rect, {0.5f, 1.0f});
        placed.push_back({control, tessel::PointerScript::ScreenCentre(*rect), std::abs(top.y - bottom.y)});
    }
    // One row while the centres are within half a control's height of each other.
    std::stable_sort(placed.begin(), placed.end(), [](const Placed& a, const Placed& b) {
        // Heights of 40 and 60 give a tolerance of 30: centres at y 100 and 125 share a row and go
        // left to right, while at 100 and 135 the one at 135 comes first.
        const float tolerance = 0.5f * std::max(a.height, b.height);
        if (std::abs(a.centre.y - b.centre.y) > tolerance) {
            return a.centre.y > b.centre.y;
        }
        return a.centre.x < b.centre.x;
    });
    std::vector<tessel::Behaviour*> ordered;
    for (const Placed& p : placed) {
        ordered.push_back(p.control);
    }
    return ordered;
}

tessel::Behaviour* KeyboardNavigator::Named(const std::vector<tessel::Behaviour*>& controls,
                                            std::initializer_list<const char*> names) {
    // The names form the outer loop, so an earlier name wins wherever its control stands in the
    // list.
    for (const char* name : names) {
        for (tessel::Behaviour* control : controls) {
            if (control->gameObject().name == name) {
                return control;
            }
        }
    }
    return nullptr;
}

tessel::Behaviour* KeyboardNavigator::CloseControl(const std::vector<tessel::Behaviour*>& controls) {
    return Named(controls, {"CloseButton", "CancelButton"});
}

void KeyboardNavigator::Press(tessel::Behaviour& control) {
    if (auto* field = dynamic_cast<TextField*>(&control)) {
        field->Focus(true);
        return;
    }
    auto* button = dynamic_cast<ButtonAdvanced*>(&control);
    if (button == nullptr) {
        return;
    }
    // The pointer handlers do not press a button in a scroll view, so its click is called
    // directly.
    if (button->isScrollView) {
        button->TaskOnClick();
        return;
    }
    // Down and up together serve both action types, since each type presses at just one of them,
    // and the up restores the normal sprite.
    tessel::PointerEventData tap;
    button->OnPointerDown(tap);
    button->OnPointerUp(tap);
}

// Calling this with the control that already has the focus is valid and brings back a lost frame.
void KeyboardNavigator::Focus(tessel::Behaviour* control) {
    // A text field keeps the keyboard only while the focus is on it.
    if (auto* field = dynamic_cast<TextField*>(focused_.get()); field != nullptr && field != control) {
        field->Focus(false);
    }
    focused_ = control;
    ShowFrame(control != nullptr ? &control->transform() : nullptr);
}

// Reuses one frame: it is created inside the first target, moved to later ones and destroyed for
// nullptr. As a child of its target it goes when that is destroyed, and the next call makes a new
// one.
void KeyboardNavigator::ShowFrame(tessel::Transform* inside) {
    if (inside == nullptr) {
        if (frame_) {
            tessel::Destroy(*frame_);
        }
        frame_ = nullptr;
    } else if (!frame_ && focusFrame) {
        frame_ = tessel::Instantiate(focusFrame, inside);
    } else if (frame_ && frame_->transform().parent() != inside) {
        // The local placement is kept, so the frame sits in the new parent as it did in the old
        // one.
        frame_->transform().SetParent(inside, tessel::ParentPlacement::KeepLocal);
    }
}

// Acts only on the screen's focus; a focus inside a window stays.
void KeyboardNavigator::LeaveScreenFocus() {
    if (!inWindow_ && focused_) {
        Focus(nullptr);
    }
}

void KeyboardNavigator::Remember(tessel::Object* window, tessel::Behaviour* control) {
    // Drops the entries of destroyed windows along with the old entry of this one, so a window has
    // one entry at most and the list does not keep growing.
    std::erase_if(windowFocus_,
                  [window](const Remembered& r) { return !r.window || r.window.get() == window; });
    if (window == nullptr) {
        screenFocus_ = control;
    } else {
        windowFocus_.push_back({window, control});
    }
}

// Gives nullptr when nothing was remembered or the control is gone. A control returned may be
// inactive by now, so the caller still looks for it among the current controls.
tessel::Behaviour* KeyboardNavigator::Recall(const tessel::Object* window) const {
    if (window == nullptr) {
        return screenFocus_.get();
    }
    for (const Remembered& r : windowFocus_) {
        if (r.window.get() == window) {
            return r.control.get();
        }
    }
    return nullptr;
}

void KeyboardNavigator::AdvertKeys(tessel::HouseAdsScreen& advert) {
    tessel::Object* card = advert.card();
    tessel::Transform* close = card != nullptr ? card->transform().Find("Close") : nullptr;
    // Without a close control this passes nullptr, which removes the frame.
    ShowFrame(close);
    bool closing = false;
    for (KeyCode key : {KeyCode::Escape, KeyCode::Return, KeyCode::Space}) {
        // Takes every waiting press, so that none is left to act on the controls under the card.
        while (Input::TakeKeyDown(key)) {
            closing = true;
        }
    }
    // The card has no other control to move to.
    for (KeyCode key :
         {KeyCode::Tab, KeyCode::LeftArrow, KeyCode::RightArrow, KeyCode::UpArrow, KeyCode::DownArrow}) {
        while (Input::TakeKeyDown(key)) {
        }
    }
    if (closing) {
        // Out of the card before it goes, back to the control under it.
        Focus(focused_.get());
        advert.Close();
    }
}

void KeyboardNavigator::LateUpdate() {
    // Returns before the scope is touched, so the focus under the card is kept for when it closes.
    if (tessel::HouseAdsScreen* advert = OpenAdvert()) {
        AdvertKeys(*advert);
        return;
    }
    if (focused_ && !frame_) {
        Focus(focused_.get());  // the frame went with an advert card closed by the pointer
    }
    PopupController* window = OpenWindow();
    tessel::Object* scope = window != nullptr ? &window->gameObject() : nullptr;
    // The second test catches a window that was destroyed: scope_ then reads as nullptr, just like
    // the screen's scope, while inWindow_ is still true.
    const bool scopeChanged = scope != scope_.get() || (window != nullptr) != inWindow_;
    if (!scopeChanged && !NavigationKeyDown()) {
        // Most frames: no key and the same window, so only the focused control needs checking.
        if (focused_ && !InScope(*focused_, scope)) {
            Focus(nullptr);  // the focused control went away or out of sight
        }
        return;
    }
    std::vector<tessel::Behaviour*> controls = Controls(scope);
    // A window's controls are over everything else; a screen's may be covered (a question it asks over
    // them), and the keys reach only those that a tap would. Looked at when a key asks.
    if (window == nullptr && NavigationKeyDown()) {
        std::erase_if(controls, [](const tessel::Behaviour* control) { return !PointerReaches(*control); });
    }
    // A new window (or the way back to the screen) starts afresh.
    if (scopeChanged) {
        // Skipped when the last window is already destroyed, because Remember would take its
        // nullptr for the screen and overwrite the screen's remembered focus.
        if (!inWindow_ || scope_) {
            Remember(inWindow_ ? scope_.get() : nullptr, focused_.get());
        }
        scope_ = scope;
        inWindow_ = window != nullptr;
        // Back where the focus was before, else a window opens on its close control, where it has
        // one: Enter then changes nothing.
        tessel::Behaviour* first = Recall(scope);
        // A control that is gone or inactive is not in the list and does not get the focus back.
        if (std::find(controls.begin(), controls.end(), first) == controls.end()) {
            first = nullptr;
        }
        // Only a window gets a starting focus; a screen with nothing to restore stays without one
        // until a key asks.
        if (first == nullptr && inWindow_ && !controls.empty()) {
            first = CloseControl(controls) != nullptr ? CloseControl(controls) : controls.front();
        }
        Focus(first);
    }
    // Searched after the scope change, because Focus above may have replaced focused_.
    auto at = std::find(controls.begin(), controls.end(), focused_.get());
    if (focused_ && at == controls.end()) {
        // The focused control went away or out of sight.
        Focus(nullptr);
    }
    if (controls.empty()) {
        return;
    }
    const int count = static_cast<int>(controls.size());
    int index = focused_ ? static_cast<int>(at - controls.begin()) : -1;
    // From no focus, the first step lands on the first control, either way.
    const auto move = [&](int step) {
        // Adding count keeps the remainder from being negative: with 4 controls, a step of -1 from
        // index 0 gives (-1 + 4) % 4 = 3, and +1 from index 3 gives 0.
        index = index < 0 ? 0 : ((index + step) % count + count) % count;
        Focus(controls[static_cast<std::size_t>(index)]);
    };
    while (Input::GetKeyDown(KeyCode::Tab)) {
        // Asked before TakeKeyDown removes the press that the Shift state belongs to.
        const bool backwards = Input::ShiftWith(KeyCode::Tab);
        Input::TakeKeyDown(KeyCode::Tab);
        move(backwards ? -1 : 1);
    }
    for (KeyCode key : {KeyCode::RightArrow, KeyCode::DownArrow}) {
        while (Input::TakeKeyDown(key)) {
            move(1);
        }
    }
    for (KeyCode key : {KeyCode::LeftArrow, KeyCode::UpArrow}) {
        while (Input::TakeKeyDown(key)) {
            move(-1);
        }
    }
    // Space is not looked at once Return was taken, so the two together press one control at most
    // in a frame.
    if (Input::TakeKeyDown(KeyCode::Return) || Input::TakeKeyDown(KeyCode::Space)) {
        if (tessel::Behaviour* control = focused_.get()) {
            Press(*control);
        } else {
            // Without a focus the key only selects the first control and presses nothing.
            move(0);
        }
    }
    if (Input::GetKeyDown(KeyCode::Escape)) {
        // On a screen CancelButton is tried before BackButton, so with both in reach Escape
        // cancels and does not leave.
        tessel::Behaviour* close =
            window != nullptr ? CloseControl(controls) : Named(controls, {"CancelButton", "BackButton"});
        if (close != nullptr) {
            // Taken only when there is a control to press; otherwise the key press is left in
            // place.
            Input::TakeKeyDown(KeyCode::Escape);
            Press(*close);
        }
    }
}
