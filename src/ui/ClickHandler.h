#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Event.h"
#include "engine/ui/IPointerClickHandler.h"
#include "engine/ui/PointerEventData.h"

// Forwards clicks on its object (press and release on the same element) to onClick.
class ClickHandler : public tessel::Behaviour, public tessel::IPointerClickHandler {
public:
    bool disableHandler = false;  // forward nothing
    tessel::Event<tessel::PointerEventData&> onClick;

    void OnPointerClick(tessel::PointerEventData& eventData) override;
};
