#pragma once

#include <vector>

#include "engine/core/Object.h"
#include "engine/core/Ref.h"
#include "engine/core/Vector2.h"
#include "engine/ui/RaycastResult.h"

namespace tessel {

class Camera;

enum class PointerButton { Left, Right, Middle };

// The pointer as the event system sees it, handed to every pointer handler. Positions are screen
// pixels (origin bottom-left). The object fields refer to the objects whose handlers took part.
class PointerEventData {
public:
    int pointerId = -1;  // -1 the mouse; touches would count from 0
    PointerButton button = PointerButton::Left;
    Vector2 position;
    Vector2 delta;  // movement since the previous pointer event
    Vector2 pressPosition;

    RaycastResult pointerCurrentRaycast;  // the topmost target under the pointer now
    RaycastResult pointerPressRaycast;    // the one under it at the press
    Ref<Object> pointerEnter;             // the object under the pointer
    std::vector<Ref<Object>> hovered;     // it and its ancestors that were told the pointer entered
    Ref<Object> pointerPress;             // the object that handled the press (or takes the click)
    Ref<Object> rawPointerPress;          // the object hit at the press, handler or not
    Ref<Object> lastPress;                // the pressed object of the previous press
    Ref<Object> pointerDrag;              // the object that handles the drag

    bool eligibleForClick = false;  // pressed and not dragged since
    bool dragging = false;
    bool useDragThreshold = true;  // a handler of the potential drag may set false to drag at once
    int clickCount = 0;            // presses in a row on the same object, each within 0.3 s
    float clickTime = 0.0f;        // unscaled time of the last press

    bool used = false;  // set by a handler that consumed the event; reset before every handler call
    void Use() { used = true; }

    // The camera that shows what is under the pointer now, and what was under it at the press.
    Camera* enterEventCamera() const { return pointerCurrentRaycast.eventCamera.get(); }
    Camera* pressEventCamera() const { return pointerPressRaycast.eventCamera.get(); }
    bool IsPointerMoving() const { return delta.x != 0.0f || delta.y != 0.0f; }
};

}  // namespace tessel
