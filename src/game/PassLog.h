#pragma once

#include <cstdint>
#include <vector>

#include "game/TableModel.h"

// What the passes of a round told the table: a seat that passed held no card that was legal at that
// moment, and since hands only shrink it holds none of them later either. Cards are bits by their
// index in table order.
class PassLog {
public:
    // Forgets every pass; at every deal.
    void Clear() { cannotHold_.clear(); }
    // The seat passed on this board.
    void Record(const TableModel& table, int32_t seat);
    // The cards the seat is known not to hold.
    uint64_t CannotHold(int32_t seat) const;

    // The cards not on the board that the move rule allows on this board, whoever holds them.
    static uint64_t LegalCards(const TableModel& table);

private:
    std::vector<uint64_t> cannotHold_;  // by seat - 1
};
