/*
 * Converts bot strengths to and from their stored text, for one level and for a whole table of
 * seats. ParseBotLevel compares with the output of BotLevelName, so both directions share one
 * spelling.
 */
#include "game/BotLevel.h"

std::string BotLevelName(BotLevel level) {
    switch (level) {
        case BotLevel::easy:
            return "easy";
        case BotLevel::hard:
            return "hard";
        case BotLevel::normal:
            break;
    }
    return "normal";
}

std::optional<BotLevel> ParseBotLevel(std::string_view name) {
    for (BotLevel level : {BotLevel::easy, BotLevel::normal, BotLevel::hard}) {
        if (name == BotLevelName(level)) {
            return level;
        }
    }
    return std::nullopt;
}

std::vector<BotLevel> SeatLevels(std::string_view setting, int32_t seats) {
    std::vector<BotLevel> levels(seats > 0 ? static_cast<std::size_t>(seats) : 0, BotLevel::normal);
    if (setting.find(',') == std::string_view::npos) {
        const BotLevel bots = ParseBotLevel(setting).value_or(BotLevel::normal);
        // Index 0 is the player's seat and is skipped: "hard" with four seats gives normal, hard,
        // hard, hard.
        for (std::size_t i = 1; i < levels.size(); ++i) {
            levels[i] = bots;
        }
        return levels;
    }
    std::size_t seat = 0;
    while (seat < levels.size()) {
        const std::size_t comma = setting.find(',');
        // An empty piece parses to nothing and becomes normal, and seats past the last name keep
        // their initial normal: "hard,,easy" with four seats gives hard, normal, easy, normal.
        levels[seat++] = ParseBotLevel(setting.substr(0, comma)).value_or(BotLevel::normal);
        if (comma == std::string_view::npos) {
            break;
        }
        setting.remove_prefix(comma + 1);
    }
    return levels;
}

std::string SeatLevelsSetting(const std::vector<BotLevel>& levels) {
    std::string setting;
    for (BotLevel level : levels) {
        setting += (setting.empty() ? "" : ",") + BotLevelName(level);
    }
    return setting;
}
