/*
 * Builds one seat's view of a TableModel and turns it back into full tables. The constructor
 * copies the public facts and drops the owners of hidden cards; the accessors and Playable read
 * only these copies. Determinise goes the other way, taking the owners from its caller. Card order
 * is kept throughout, so an index names the same card in the source table, the view and a
 * determinised table.
 */
#include "game/TableView.h"

TableView::TableView(const TableModel& table, int32_t seat, const PassLog& passes)
    : seat_(seat),
      seats_(table.seats),
      requiredTurnSuit_(table.requiredTurnSuit),
      requiredTurnValue_(table.requiredTurnValue),
      bank_(table.bank),
      balances_(table.playerBanks),
      handSizes_(static_cast<std::size_t>(table.seats), 0),
      cannotHold_(static_cast<std::size_t>(table.seats), 0) {
    // The required card is copied here as well as the cells because Playable asks board_.IsLegal,
    // which depends on both.
    board_.seats = table.seats;
    board_.requiredTurnSuit = table.requiredTurnSuit;
    board_.requiredTurnValue = table.requiredTurnValue;
    for (int32_t suit = 1; suit <= TableModel::kSuits; ++suit) {
        for (int32_t value = 1; value <= TableModel::kValues; ++value) {
            board_.SetOccupied(suit, value, table.IsOccupied(suit, value));
        }
    }
    cards_.reserve(table.cards.size());
    for (const TableCard& card : table.cards) {
        Card seen{card.suit, card.value, Place::hidden};
        // Status is tested before owner, so a laid card is board even if its player is still the
        // viewer.
        if (card.status == Status::onTable) {
            seen.place = Place::board;
        } else if (card.player == seat) {
            seen.place = Place::mine;
        }
        // Only onTable is excluded, so a card with another status still counts for its player.
        if (card.status != Status::onTable && card.player >= 1 && card.player <= seats_) {
            ++handSizes_[static_cast<std::size_t>(card.player - 1)];
        }
        cards_.push_back(seen);
    }
    for (int32_t s = 1; s <= seats_; ++s) {
        cannotHold_[static_cast<std::size_t>(s - 1)] = s == seat ? 0 : passes.CannotHold(s);
    }
}

int32_t TableView::HandSize(int32_t seat) const {
    // Seat 0 wraps to a huge index, but the seat >= 1 test comes before any use of it.
    const auto i = static_cast<std::size_t>(seat - 1);
    return seat >= 1 && i < handSizes_.size() ? handSizes_[i] : 0;
}

uint64_t TableView::CannotHold(int32_t seat) const {
    const auto i = static_cast<std::size_t>(seat - 1);
    return seat >= 1 && i < cannotHold_.size() ? cannotHold_[i] : 0;
}

std::vector<std::size_t> TableView::Playable() const {
    std::vector<std::size_t> playable;
    for (std::size_t i = 0; i < cards_.size(); ++i) {
        if (cards_[i].place == Place::mine &&
            board_.IsLegal({cards_[i].suit, cards_[i].value, seat_, Status::onHands})) {
            playable.push_back(i);
        }
    }
    return playable;
}

TableModel TableView::Determinise(const std::vector<int32_t>& owners) const {
    TableModel table = board_;
    table.bank = bank_;
    table.playerBanks = balances_;
    table.requiredTurnSuit = requiredTurnSuit_;
    table.requiredTurnValue = requiredTurnValue_;
    table.cards.reserve(cards_.size());
    for (std::size_t i = 0; i < cards_.size(); ++i) {
        TableCard card{cards_[i].suit, cards_[i].value, 0, Status::onHands};
        switch (cards_[i].place) {
            case Place::board:
                card.status = Status::onTable;
                break;
            case Place::mine:
                card.player = seat_;
                break;
            case Place::hidden:
                // With seven owners, card 6 gets owners[6] and card 7 gets player 0, which is no
                // seat.
                card.player = i < owners.size() ? owners[i] : 0;
                break;
        }
        table.cards.push_back(card);
    }
    return table;
}
