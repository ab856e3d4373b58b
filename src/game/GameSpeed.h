#pragma once

#include <string>

// How fast the table plays: at Fast every wait and flight of the table takes half its time. The
// rules, the bots' choices and the outcomes are the same at either speed. The player's choice is
// the member "game_speed" ("normal" or "fast") of the settings file in the data folder.
enum class GameSpeed { Normal, Fast };

namespace GameSpeeds {

inline constexpr float kFastFactor = 2.0f;

// The choice in the settings file; Normal when it is missing or not one of the two names.
GameSpeed Read();
// Stores the choice; false when the settings file cannot be written.
bool Write(GameSpeed speed);
// How many times faster than normal the table's waits and flights run.
float Factor(GameSpeed speed);
std::string Name(GameSpeed speed);

}  // namespace GameSpeeds
