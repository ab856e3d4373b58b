/*
 * Keeps a 64-bit set of excluded cards for each seat, which Record widens at a pass and CannotHold
 * reads back.
 */
#include "game/PassLog.h"

void PassLog::Record(const TableModel& table, int32_t seat) {
    if (seat < 1) {
        return;
    }
    const auto i = static_cast<std::size_t>(seat - 1);
    if (cannotHold_.size() <= i) {
        cannotHold_.resize(i + 1, 0);
    }
    // The new bits join those of earlier passes, so the set only grows until Clear.
    cannotHold_[i] |= LegalCards(table);
}

uint64_t PassLog::CannotHold(int32_t seat) const {
    const auto i = static_cast<std::size_t>(seat - 1);
    return seat >= 1 && i < cannotHold_.size() ? cannotHold_[i] : 0;
}

uint64_t PassLog::LegalCards(const TableModel& table) {
    uint64_t legal = 0;
    // Cards from index 64 on have no bit.
    for (std::size_t i = 0; i < table.cards.size() && i < 64; ++i) {
        const TableCard& card = table.cards[i];
        if (card.status != Status::onTable && table.IsLegal(card)) {
            legal |= uint64_t{1} << i;
        }
    }
    return legal;
}
