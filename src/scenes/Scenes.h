#pragma once

namespace tessel {
class Scene;
}

// Registers every scene of the game with the engine under its name, and the shared animation
// controllers their templates load by path.
void RegisterScenes();

// The persistent managers: registry, settings, event server, scene loader and the start-up step.
void BuildGlobalsScene(tessel::Scene& scene);
// The loading screen shown by the scene loader, with the load's progress.
void BuildLoadingScene(tessel::Scene& scene);
// The main menu.
void BuildMenuScene(tessel::Scene& scene);
// The card table.
void BuildGameScene(tessel::Scene& scene);
// The player's name, level and totals, the name's change and the progress reset.
void BuildProfileScene(tessel::Scene& scene);
// Puts the player's progress back (Adonis) and returns to "Profile".
void BuildResetScene(tessel::Scene& scene);
