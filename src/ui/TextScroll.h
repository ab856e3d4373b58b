#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/ui/IDragHandler.h"
#include "engine/ui/PointerEventData.h"
#include "engine/ui/Text.h"

namespace tessel {
class RectTransform;
}

// A text longer than its view scrolls: a drag on the view moves the text up and down, as far as
// its lines reach and no farther. Sits on the view (a rectangle that takes the pointer, with a
// RectMask so that the text shows only inside it); the text is a child anchored to the view's top
// and taller than any text it holds. bar, when set, is a thumb at the view's right edge, shown
// only while there is something to scroll.
//
// While its window is the one in front (or, outside any window, while none is open), it also takes
// the wheel and the touchpad (three lines a notch, fractions as they come), and, while there is
// something to scroll, Page Up and Page Down (most of a view), Home and End, Up and Down (a line).
class TextScroll : public tessel::Behaviour, public tessel::IDragHandler {
public:
    tessel::Ref<tessel::Text> text;
    tessel::Ref<tessel::RectTransform> bar;
    // How far the text is moved up, in the view's units: 0 at the top.
    float offset = 0.0f;

    // How far the text can be moved: what of its lines does not fit the view; 0 before it is drawn.
    float Range() const;
    // Moves the text by that much (positive: up, towards the end), kept within 0 and Range.
    void ScrollBy(float amount);

    void OnDrag(tessel::PointerEventData& eventData) override;
    // Takes the wheel and the keys.
    void Update() override;
    // Places the text and the bar for the offset.
    void LateUpdate() override;

private:
    float ViewHeight() const;
    float LineHeight() const;
    // Whether the wheel and the keys are this view's now.
    bool InFront() const;
};
