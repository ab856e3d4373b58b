#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// How strongly a seat plays: "easy" lays a random legal card, "normal" the six steps of the bots'
// choice, "hard" looks ahead over the hands it cannot see.
enum class BotLevel { easy, normal, hard };

// The level's stored name: "easy", "normal" or "hard".
std::string BotLevelName(BotLevel level);
// The level of a stored name; none for any other text.
std::optional<BotLevel> ParseBotLevel(std::string_view name);
// The level of each seat (index seat - 1) from a stored setting: one name sets every bot and leaves
// the player's seat on normal; names joined by commas set the seats in order. Missing or unknown
// names are normal.
std::vector<BotLevel> SeatLevels(std::string_view setting, int32_t seats);
// The setting that SeatLevels reads back as these levels, one name per seat.
std::string SeatLevelsSetting(const std::vector<BotLevel>& levels);
