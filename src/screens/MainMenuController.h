#pragma once

#include "engine/anim/Animator.h"
#include "engine/core/Ref.h"
#include "frame/VareBehavior.h"

// The menu scene's controller: the seat switch over players_number, the strength switch over
// bot_level and the start of a match.
// The switch's on position means four seats, off three.
class MainMenuController : public VareBehavior {
public:
    tessel::Ref<tessel::Animator> switcherAnimator;
    // The strength switch beside it: the knob left for easy bots, in the middle for normal, right
    // for hard.
    tessel::Ref<tessel::Animator> levelAnimator;

    // Shows the switch for the stored number of seats.
    void Start() override;
    // false: shows the stored choice ("SwitcherOff" for 3, else "SwitcherOn") and stops there.
    // true: turns the switch over and stores the other choice (3 becomes 4, anything else 3).
    void setSwitchState(bool doSwitch);
    // The switch control.
    void TogglePlayerNumber();
    // false: shows the stored bot_level ("LevelEasy", "LevelNormal", "LevelHard") and stops there.
    // true: slides to the next strength (easy, normal, hard, then easy again) and stores it.
    void setLevelState(bool doSwitch);
    // The strength control.
    void ToggleBotLevel();
    // The start control: opens "Game" through the scene loader and its loading screen. Only the first
    // press counts; the menu is on its way out after it.
    void StartGame();

private:
    bool starting_ = false;
};
