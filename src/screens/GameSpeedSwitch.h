#pragma once

#include <vector>

#include "engine/anim/Animator.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Color.h"
#include "engine/core/Ref.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

// The game-speed switch of the settings window, made like its sound switch: on is the fast table,
// off the normal one (GameSpeed, kept in the settings file). The switch's animator has the states
// "SpeedSwitcherOn", "SpeedSwitcherOff", "SpeedSwitcherTurnOn" and "SpeedSwitcherTurnOff"; its
// images carry a colour modifier that is on while the switch is off; the caption takes the colour
// of the state.
class GameSpeedSwitch : public tessel::Behaviour {
public:
    tessel::Ref<tessel::Animator> switcherAnimator;
    std::vector<tessel::Ref<tessel::Image>> switcherImages;
    tessel::Ref<tessel::Text> caption;
    tessel::Color captionOn = tessel::Color::white();
    tessel::Color captionOff = tessel::Color::FromBytes(128, 128, 128);

    // Shows the stored speed.
    void Start() override;
    // The switch control: flips the speed, stores it and tells a running table.
    void ToggleSpeed();

private:
    void Show(bool fast);
};
