/*
 * Scrolls a text by moving its anchored position. A drag only changes the offset; LateUpdate then
 * limits it to the current range, moves the text, and sizes and places the thumb from the same
 * numbers.
 */
#include "ui/TextScroll.h"

#include <algorithm>

#include "engine/core/Object.h"
#include "engine/core/RectTransform.h"
#include "engine/ui/Canvas.h"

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
        scale = text->canvas()->rootCanvas().scaleFactor();
    }
    // Screen y grows upwards: a drag upwards brings the later lines in.
    ScrollBy(eventData.delta.y / (scale > 0 ? scale : 1.0f));
}

void TextScroll::LateUpdate() {
    if (!text) {
        return;
    }
    const float range = Range();
    // The range shrinks when the text gets shorter, without any drag, so the offset is limited
    // here as well.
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
        // A view of 300 with 100 out of sight gives 300 * 300 / 400 = 225; at half the range the
        // thumb's y is -(300 - 225) * 0.5 = -37.5.
        const float thumb = std::max(40.0f, view * view / (view + range));
        bar->SetSizeDelta({bar->sizeDelta().x, thumb});
        bar->SetAnchoredPosition({bar->anchoredPosition().x, -(view - thumb) * (offset / range)});
    }
}
