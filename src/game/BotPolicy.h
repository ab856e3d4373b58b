#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>

#include "game/BotLevel.h"
#include "game/PassLog.h"
#include "game/TableModel.h"

// The card a seat lays at each strength. Only the hard bot sees the passes, and it sees the table
// only through the seat's view.
class BotPolicy {
public:
    // The seat's card at that level; none when it has no legal card. normal is the six steps and
    // draws nothing from random.
    static std::optional<std::size_t> Choose(BotLevel level, const TableModel& table, int32_t seat,
                                             const PassLog& passes, const TableModel::RandomRange& random);
    // One of the seat's legal cards, each as likely as the others.
    static std::optional<std::size_t> RandomLegal(const TableModel& table, int32_t seat,
                                                  const TableModel::RandomRange& random);
};
