#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/IBeginDragHandler.h"
#include "engine/ui/IDragHandler.h"
#include "engine/ui/IEndDragHandler.h"
#include "engine/ui/PointerEventData.h"

// Lets the pointer drag its UI element. While dragged, the element's group lets pointer hits
// through, so that the drop target under it receives them.
class Draggable : public tessel::Behaviour,
                  public tessel::IBeginDragHandler,
                  public tessel::IDragHandler,
                  public tessel::IEndDragHandler {
public:
    tessel::Ref<tessel::CanvasGroup> canvasGroup;  // the object's own group, taken when created

    void Awake() override;
    void OnBeginDrag(tessel::PointerEventData& eventData) override;
    // Follows the pointer's movement and brings the element to the top of its siblings.
    void OnDrag(tessel::PointerEventData& eventData) override;
    void OnEndDrag(tessel::PointerEventData& eventData) override;
};
