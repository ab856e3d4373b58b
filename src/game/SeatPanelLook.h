#pragma once

#include <memory>

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/scene/Sprite.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"

class GameManager;

// The picture of a seat's panel, following what the table shows of the seat: the seat at turn (its
// panel at full opacity) gets the active picture, the others the dimmed one, and every seat the
// normal one while no seat is active (set-up, between rounds). A missing picture leaves the image
// as it is.
class SeatPanelLook : public tessel::Behaviour {
public:
    tessel::Ref<GameManager> manager;
    tessel::Ref<tessel::CanvasGroup> panel;
    tessel::Ref<tessel::Image> image;
    std::shared_ptr<tessel::Sprite> normal;
    std::shared_ptr<tessel::Sprite> active;
    std::shared_ptr<tessel::Sprite> dimmed;

    void Update() override;
};
