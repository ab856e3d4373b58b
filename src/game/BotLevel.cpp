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
