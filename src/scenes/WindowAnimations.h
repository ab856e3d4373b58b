#pragma once

#include <memory>

#include "engine/anim/AnimatorController.h"

// Show and hide animations of the game's windows. They drive the window root's own scale, the
// opacity of the CanvasGroup on it, and for the alternative pair its anchored y (the window rests
// at 0). Every clip lasts at most one second; the default state "Idle" drives nothing.
std::shared_ptr<tessel::AnimatorController> MakeWindowController();
// The achievement banner's controller: "Hidden" (the default, opacity 0) and "AchievementAni", which
// pops the banner in and fades it out again within one second. The banner root carries a
// CanvasGroup that lets pointer hits through.
std::shared_ptr<tessel::AnimatorController> MakeAchievementController();
// Registers them as the resources "Windows/Window" and "Windows/Achievement".
void RegisterWindowAnimations();
