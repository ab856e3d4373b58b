#pragma once

#include <memory>

#include "engine/anim/AnimatorController.h"
#include "engine/scene/Prefab.h"

// The templates of the settings and statistics windows, for a popup factory: each a full-screen
// dimmer with a framed panel in the middle, the window animator ("Windows/Window"), a close control
// bound to Hide, and the controller wired to its labels and controls.
// Settings: the sound switch, the website, privacy and support links, the version line (SettingsWindow).
tessel::Prefab MakeSettingsWindow();
// Statistics: the four totals over the list of matches, newest first (StatsWindow).
tessel::Prefab MakeStatsWindow();
// Rules: the localized rules text, scrolled by a drag where it does not fit (a PopupController).
tessel::Prefab MakeRulesWindow();
// One row of the statistics list: date, rounds, time, money and the outcome icons (StatItem).
tessel::Prefab MakeStatItemTemplate();
// The sound switch's controller: the knob at rest on either side, or sliding across.
std::shared_ptr<tessel::AnimatorController> MakeSoundSwitcherController();
