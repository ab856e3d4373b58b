#pragma once

#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Vector2.h"
#include "engine/ui/PointerEventData.h"
#include "engine/ui/RaycastResult.h"

namespace tessel {

class Object;

// The state of the pointer's primary button (left mouse button, or a finger on the screen).
enum class PointerButtonState { Released, Pressed };

// Turns the platform's pointer into events for the interface. The backend hands over pointer samples
// (InjectPointer); once a frame, during its Update, the current event system hit-tests each queued
// sample against the raycast targets and delivers, through the handler interfaces:
//   enter / exit         as the topmost target under the pointer changes;
//   press                to the nearest handler above the target, then a potential drag to the
//                        nearest drag handler;
//   begin drag, drag     once the pointer has moved pixelDragThreshold pixels from the press;
//   release              up to the object that took the press, then click when the release is on
//                        the pressed element and no drag began, or else drop to the nearest drop
//                        handler under the pointer, then end drag.
// Each event goes to the nearest object, from the target upward, with a handler of that kind.
class EventSystem : public Behaviour {
public:
    int pixelDragThreshold = 10;

    // The event system that processes the pointer: the most recently enabled one, or nullptr.
    static EventSystem* current();

    // Queues a pointer sample: the position in screen pixels (origin bottom-left) and the state of
    // the primary button. A press is a sample with Pressed after one with Released.
    static void InjectPointer(Vector2 screenPosition, PointerButtonState state);
    // Every raycast target under the screen point, topmost first: canvases from the last drawn, and
    // within a canvas from the last drawn element. Graphics under a group that lets hits through,
    // graphics on inactive objects, disabled graphics and graphics outside a letterboxed canvas's
    // area are skipped.
    static std::vector<RaycastResult> RaycastAll(Vector2 screenPosition);

    // The pointer as last processed.
    const PointerEventData& pointer() const { return pointer_; }
    bool isPointerPressed() const { return buttonDown_; }
    // Whether the pointer is over some raycast target.
    bool IsPointerOverGameObject() const { return pointer_.pointerCurrentRaycast.isValid(); }

    // Processes the queued samples now; Update does this once a frame.
    void Process();

    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

private:
    struct Sample {
        Vector2 position;
        PointerButtonState state;
    };
    void ProcessSample(const Sample& sample);
    void Press(const Ref<Object>& target);
    void Release(const Ref<Object>& target);
    void ProcessDrag();
    void UpdateHover(Object* target);
    void ClearPointer();

    PointerEventData pointer_;
    bool buttonDown_ = false;
    bool hasPosition_ = false;
};

}  // namespace tessel
