/*
 * Turns drags, the wheel and keys into one offset and places the text from it. ScrollBy clamps to
 * 0 and Range, and Home and End write those limits directly. Update takes input only while no
 * advert is open and the view's own window is in front; OnDrag has no such check. LateUpdate does
 * the placing, so a changed offset becomes visible only there.
 */
#include "ui/TextScroll.h"

#include <algorithm>
#include <utility>

#include "engine/core/Object.h"
#include "engine/core/RectTransform.h"
#include "engine/input/Input.h"
#include "engine/ui/Canvas.h"
#include "ui/KeyboardNavigator.h"
#include "ui/PopupController.h"

using tessel::Input;
using tessel::KeyCode;

namespace {

constexpr float kLinesPerNotch = 3.0f;
constexpr float kPageShare = 0.9f;  // of the view: the last lines of a page stay in sight on the next

}  // namespace

float TextScroll::ViewHeight() const {
    const auto* view = dynamic_cast<const tessel::RectTransform*>(&gameObject().transform());
    return view != nullptr ? view->rect().height : 0.0f;
}

float TextScroll::Range() const {
    return text ? std::max(0.0f, text->laidOutHeight - ViewHeight()) : 0.0f;
}

void TextScroll::ScrollBy(float amount) {
    offset = std::clamp(offset + amount, 0.0f, Range());
}

void TextScroll::OnDrag(tessel::PointerEventData& eventData) {
    float scale = 1.0f;
    if (text && text->canvas() != nullptr) {
        // The drag is divided by the canvas scale to give the view's units: at a factor of 2, 30
        // pixels move the text by 15.
        scale = text->canvas()->rootCanvas().scaleFactor();
    }
    // Screen y grows upwards: a drag upwards brings the later lines in.
    ScrollBy(eventData.delta.y / (scale > 0 ? scale : 1.0f));
}

float TextScroll::LineHeight() const {
    return text ? static_cast<float>(text->fontSize) * 1.2f * text->lineSpacing : 0.0f;
}

bool TextScroll::InFront() const {
    if (KeyboardNavigator::OpenAdvert() != nullptr) {
        return false;
    }
    const PopupController* front = KeyboardNavigator::OpenWindow();
    const auto* mine = GetComponentInParent<PopupController>();
    return mine != nullptr ? mine == front : front == nullptr;
}

void TextScroll::Update() {
    if (!text || !InFront()) {
        return;
    }
    // The wheel's y grows away from the player, towards the start.
    const float notches = Input::TakeScroll().y;
    if (notches != 0.0f) {
        // With a font size of 20 and a line spacing of 1 a line is 24 units high, so one notch
        // moves 72.
        ScrollBy(-notches * kLinesPerNotch * LineHeight());
    }
    if (Range() <= 0.0f) {
        return;  // the keys stay the focus's
    }
    const float page = kPageShare * ViewHeight();
    const std::pair<KeyCode, float> steps[] = {{KeyCode::PageDown, page},
                                               {KeyCode::PageUp, -page},
                                               {KeyCode::DownArrow, LineHeight()},
                                               {KeyCode::UpArrow, -LineHeight()}};
    for (auto [key, amount] : steps) {
        while (Input::TakeKeyDown(key)) {
            ScrollBy(amount);
        }
    }
    if (Input::TakeKeyDown(KeyCode::Home)) {
        offset = 0.0f;
    }
    if (Input::TakeKeyDown(KeyCode::End)) {
        offset = Range();
    }
}

void TextScroll::LateUpdate() {
    if (!text) {
        return;
    }
    const float range = Range();
    // The text may have become shorter since the last scroll, which would leave the offset beyond
    // its end.
    offset = std::clamp(offset, 0.0f, range);
    auto& rect = static_cast<tessel::RectTransform&>(text->gameObject().transform());
    rect.SetAnchoredPosition({rect.anchoredPosition().x, offset});
    if (!bar) {
        return;
    }
    bar->gameObject().SetActive(range > 0);
    if (range > 0) {
        // The thumb's share of the view is the share of the text in sight.
        const float view = ViewHeight();
        // A view of 200 over a text of 800 has a range of 600 and a thumb of 200 × 200 / 800 = 50.
        // At offset 300 the thumb is moved down by half of the remaining 150, to −75.
        const float thumb = std::max(40.0f, view * view / (view + range));
        bar->SetSizeDelta({bar->sizeDelta().x, thumb});
        bar->SetAnchoredPosition({bar->anchoredPosition().x, -(view - thumb) * (offset / range)});
    }
}
