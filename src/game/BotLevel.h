#pragma once

#include <optional>
#include <string>
#include <string_view>

// How strongly a seat plays: "easy" lays a random legal card, "normal" the six steps of the bots'
// choice, "hard" looks ahead over the hands it cannot see.
enum class BotLevel { easy, normal, hard };

// The level's stored name: "easy", "normal" or "hard".
std::string BotLevelName(BotLevel level);
// The level of a stored name; none for any other text.
std::optional<BotLevel> ParseBotLevel(std::string_view name);
