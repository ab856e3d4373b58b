#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "game/PassLog.h"
#include "game/TableModel.h"

// The table as one seat sees it: its own hand, the board, the bank and the balances, how many
// cards every other seat holds and what their passes revealed. The other seats' cards are only
// "hidden": the view keeps no owner for them, so nothing built on it can read a hidden hand.
class TableView {
public:
    enum class Place { mine, board, hidden };

    // Copies from the table only what the seat may know.
    TableView(const TableModel& table, int32_t seat, const PassLog& passes);

    int32_t seat() const { return seat_; }
    int32_t seats() const { return seats_; }
    std::size_t cardCount() const { return cards_.size(); }
    int32_t Suit(std::size_t card) const { return cards_[card].suit; }
    int32_t Value(std::size_t card) const { return cards_[card].value; }
    Place PlaceOf(std::size_t card) const { return cards_[card].place; }
    // Cards in the seat's hand.
    int32_t HandSize(int32_t seat) const;
    // Cards its passes showed the seat does not hold, as bits by table order.
    uint64_t CannotHold(int32_t seat) const;
    int32_t bank() const { return bank_; }
    const std::vector<int32_t>& balances() const { return balances_; }
    // The viewer's cards that the move rule allows now, in table order.
    std::vector<std::size_t> Playable() const;

    // One possible table behind the view: the public facts and the viewer's hand, with each hidden
    // card in the hand of the seat that owners names (indexed by card; entries of other cards are
    // ignored).
    TableModel Determinise(const std::vector<int32_t>& owners) const;

private:
    struct Card {
        int32_t suit = 0;
        int32_t value = 0;
        Place place = Place::hidden;
    };

    int32_t seat_ = 1;
    int32_t seats_ = 3;
    int32_t requiredTurnSuit_ = 0;
    int32_t requiredTurnValue_ = 0;
    int32_t bank_ = 0;
    std::vector<int32_t> balances_;
    std::vector<Card> cards_;
    std::vector<int32_t> handSizes_;    // by seat - 1
    std::vector<uint64_t> cannotHold_;  // by seat - 1
    TableModel board_;                  // the board and the required card only; it holds no cards
};
