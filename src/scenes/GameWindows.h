#pragma once

#include "engine/scene/Prefab.h"

namespace tessel {
class Object;
}
class PopupGUI;

// The templates of the game scene's windows, for its popup factory: each a full-screen dimmer with
// a framed panel in the middle, the window animator ("Windows/Window") and its controller wired to
// the labels and controls.
// Round over: the winner line, the bank and a continue control (RoundOverController).
tessel::Prefab MakeRoundOverWindow();
// Game over: the match winner and their balance, the other ranks in rows, a new-match and a menu
// control (GameOverController).
tessel::Prefab MakeGameOverWindow();
// Exit confirmation: restart, leave, or cancel (which only hides the window)
// (ExitConfirmationController).
tessel::Prefab MakeExitConfirmationWindow();
// Quit confirmation, for the menu: quit the game, or cancel (which only hides the window).
tessel::Prefab MakeQuitConfirmationWindow();
// The banner of a beaten record at the top of root, for the factory's achievement fields; draw it
// over everything else of the scene.
void MakeAchievementBanner(tessel::Object& root, PopupGUI& popups);
