/*
 * Routes a seat's choice of card to the chooser for its level; normal falls out of the switch to
 * the table's own choice.
 */
#include "game/BotPolicy.h"

#include "game/HardBot.h"
#include "game/TableView.h"

std::optional<std::size_t> BotPolicy::Choose(BotLevel level, const TableModel& table, int32_t seat,
                                             const PassLog& passes, const TableModel::RandomRange& random) {
    switch (level) {
        case BotLevel::easy:
            return RandomLegal(table, seat, random);
        case BotLevel::hard:
            return HardBot::Choose(TableView(table, seat, passes), random);
        case BotLevel::normal:
            break;
    }
    return table.BotChoice(seat);
}

std::optional<std::size_t> BotPolicy::RandomLegal(const TableModel& table, int32_t seat,
                                                  const TableModel::RandomRange& random) {
    const std::vector<std::size_t> playable = table.Playable(seat);
    if (playable.empty()) {
        return std::nullopt;
    }
    // The bound given to random is the list's size, so it has to be exclusive: with three playable
    // cards the draw must be 0, 1 or 2. An empty list has to be turned away first, as it has no
    // entry to take.
    return playable[static_cast<std::size_t>(random(0, static_cast<int>(playable.size())))];
}
