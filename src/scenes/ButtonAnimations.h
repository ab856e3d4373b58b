#pragma once

#include <memory>

#include "engine/anim/AnimatorController.h"

// The press animation of the game's buttons: a controller with a resting state "Idle" (the
// default) and "ButtonTap", a short squeeze of the button's own scale.
std::shared_ptr<tessel::AnimatorController> MakeButtonController();
// Registers that controller as the resource "Button", which buttons without an animator use.
void RegisterButtonAnimations();
