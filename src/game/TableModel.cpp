/*
 * Applies the rules of the table to plain data: the cards, the board of occupied places and the
 * required opening card. Hand feeds Playable, which filters by IsLegal, and BotChoice picks from
 * that result. ShuffleOrder yields the order that Deal turns into hands. Lay changes a card and
 * the board together, and the later answers rest on the two agreeing.
 */
#include "game/TableModel.h"

#include <algorithm>
#include <array>
#include <numeric>

namespace {

bool Below(const TableCard& card) {
    return card.value < TableModel::kCentreValue;
}

bool IsCentre(const TableCard& card) {
    return card.value == TableModel::kCentreValue;
}

// One step farther from the "9".
int32_t Outward(const TableCard& card) {
    // From 3 it gives 2, from 5 it gives 6. Past either end of a row it gives a value that no card
    // has.
    return Below(card) ? card.value - 1 : card.value + 1;
}

bool InRange(int32_t suit, int32_t value) {
    return suit >= 1 && suit <= TableModel::kSuits && value >= 1 && value <= TableModel::kValues;
}

// The first candidate with the highest score of at least minimum; none when no score reaches it.
template <typename Score>
std::optional<std::size_t> FirstBest(const std::vector<std::size_t>& candidates, int minimum, Score score) {
    std::optional<std::size_t> best;
    // Starting one below minimum lets a score equal to it win, while the strict comparison keeps
    // the earliest candidate on a tie.
    int bestScore = minimum - 1;
    for (std::size_t c : candidates) {
        const int s = score(c);
        if (s > bestScore) {
            best = c;
            bestScore = s;
        }
    }
    return best;
}

}  // namespace

// The deck runs suit by suit with rising values, so suit 2, value 1 has index 9. The player set
// here is only the suit number until Deal overwrites it.
std::vector<TableCard> TableModel::NewDeck() {
    std::vector<TableCard> deck;
    for (int32_t suit = 1; suit <= kSuits; ++suit) {
        for (int32_t value = 1; value <= kValues; ++value) {
            deck.push_back({suit, value, suit, Status::inDeck});
        }
    }
    return deck;
}

// Places outside the board count as empty, so callers may ask about a neighbour beyond the end of
// a row.
bool TableModel::IsOccupied(int32_t suit, int32_t value) const {
    return InRange(suit, value) && board_[suit - 1][value - 1];
}

void TableModel::SetOccupied(int32_t suit, int32_t value, bool occupied) {
    if (InRange(suit, value)) {
        board_[suit - 1][value - 1] = occupied;
    }
}

void TableModel::ClearBoard() {
    for (auto& row : board_) {
        std::fill(std::begin(row), std::end(row), false);
    }
}

// A required card shuts out all others, even a "9". Otherwise a card needs its neighbour toward
// the centre on the board: a 3 needs the 4, a 6 needs the 5.
bool TableModel::IsLegal(const TableCard& card) const {
    if (requiredTurnSuit != 0 && requiredTurnValue != 0) {
        return card.suit == requiredTurnSuit && card.value == requiredTurnValue;
    }
    if (IsCentre(card)) {
        return true;
    }
    return IsOccupied(card.suit, Below(card) ? card.value + 1 : card.value - 1);
}

// Only cards with the status onHands count, so a card being dragged is not part of the hand.
std::vector<std::size_t> TableModel::Hand(int32_t seat) const {
    std::vector<std::size_t> hand;
    for (std::size_t i = 0; i < cards.size(); ++i) {
        if (cards[i].player == seat && cards[i].status == Status::onHands) {
            hand.push_back(i);
        }
    }
    return hand;
}

std::vector<std::size_t> TableModel::Playable(int32_t seat) const {
    std::vector<std::size_t> playable;
    for (std::size_t i : Hand(seat)) {
        if (IsLegal(cards[i])) {
            playable.push_back(i);
        }
    }
    return playable;
}

// The steps run in order of priority and the first that finds a card decides. Nothing is drawn at
// random, so the same table gives the same card, and ties go to the card that comes first in table
// order.
std::optional<std::size_t> TableModel::BotChoice(int32_t seat) const {
    const std::vector<std::size_t> hand = Hand(seat);
    const std::vector<std::size_t> playable = Playable(seat);
    if (playable.empty()) {
        return std::nullopt;
    }
    // This searches the whole hand, since the card farther out is usually not legal until its
    // neighbour lies.
    auto inHand = [&](int32_t suit, int32_t value) {
        return std::any_of(hand.begin(), hand.end(),
                           [&](std::size_t i) { return cards[i].suit == suit && cards[i].value == value; });
    };
    std::vector<std::size_t> sides;  // playable cards other than a "9"
    std::vector<std::size_t> centres;
    for (std::size_t i : playable) {
        (IsCentre(cards[i]) ? centres : sides).push_back(i);
    }

    // 1. A card that closes its row.
    for (std::size_t i : playable) {
        if (cards[i].value == 1 || cards[i].value == kValues) {
            return i;
        }
    }
    // 2. A card whose outward neighbour the bot can lay next.
    for (std::size_t i : sides) {
        // Holding 6 and 7 of a suit with the 6 playable, the bot lays the 6, which makes its own 7
        // legal.
        if (inHand(cards[i].suit, Outward(cards[i]))) {
            return i;
        }
    }
    // 3. The card that opens the way for the most of the bot's cards farther out.
    if (auto best = FirstBest(sides, 1, [&](std::size_t i) {
            return static_cast<int>(std::count_if(hand.begin(), hand.end(), [&](std::size_t h) {
                const TableCard& c = cards[h];
                return c.suit == cards[i].suit &&
                       (Below(cards[i]) ? c.value < cards[i].value : c.value > cards[i].value);
            }));
        })) {
        return best;
    }
    // 4. The card nearest to the end of its row (the smallest distance scores highest).
    if (auto best = FirstBest(sides, -kValues, [&](std::size_t i) {
            const TableCard& c = cards[i];
            return -(Below(c) ? c.value - 1 : kValues - c.value);
        })) {
        return best;
    }
    // 5. The "9" of the suit of which the bot holds the most other cards.
    if (auto best = FirstBest(centres, 1, [&](std::size_t i) {
            return static_cast<int>(std::count_if(hand.begin(), hand.end(), [&](std::size_t h) {
                return cards[h].suit == cards[i].suit && !IsCentre(cards[h]);
            }));
        })) {
        return best;
    }
    // 6. Whatever may be laid.
    return playable.front();
}

std::optional<std::size_t> TableModel::FindCard(int32_t suit, int32_t value) const {
    for (std::size_t i = 0; i < cards.size(); ++i) {
        if (cards[i].suit == suit && cards[i].value == value) {
            return i;
        }
    }
    return std::nullopt;
}

// Legality is not checked here, so the caller must pass a legal card. Clearing the requirement
// makes it bind only the first card of the round.
void TableModel::Lay(std::size_t card) {
    cards[card].status = Status::onTable;
    SetOccupied(cards[card].suit, cards[card].value, true);
    requiredTurnSuit = 0;
    requiredTurnValue = 0;
}

// Returns each index below count once. random must exclude its upper bound, as its results are
// used as positions. The number and order of the draws fix the result for a given random source.
std::vector<std::size_t> TableModel::ShuffleOrder(std::size_t count, const RandomRange& random) {
    std::vector<std::size_t> list;
    list.reserve(count);
    for (std::size_t card = 0; card < count; ++card) {
        // The first card goes into the empty list; later ones never behind the last.
        const std::size_t p =
            list.empty() ? 0 : static_cast<std::size_t>(random(0, static_cast<int>(list.size())));
        list.insert(list.begin() + static_cast<std::ptrdiff_t>(p), card);
    }
    // The partner is drawn from the whole list and may be the card itself, which leaves it in
    // place.
    for (std::size_t i = 0; i < list.size(); ++i) {
        const auto j = static_cast<std::size_t>(random(0, static_cast<int>(list.size())));
        std::swap(list[i], list[j]);
    }
    return list;
}

// Seats are dealt in turn: with four seats, position 0 goes to seat 1 and position 5 to seat 2.
// The number of seats must be positive.
int32_t TableModel::DealSeat(std::size_t position, int32_t seats) {
    return static_cast<int32_t>(position % static_cast<std::size_t>(seats)) + 1;
}

void TableModel::Deal(const std::vector<std::size_t>& order) {
    for (std::size_t position = 0; position < order.size(); ++position) {
        TableCard& card = cards[order[position]];
        card.player = DealSeat(position, seats);
        card.status = Status::onHands;
    }
}

// An empty entry marks the gap between two suits: values 2 and 5 of suit 1 and value 1 of suit 3
// give 2, 5, gap, 1.
std::vector<std::optional<std::size_t>> TableModel::SortedHand(int32_t seat) const {
    std::vector<std::size_t> hand = Hand(seat);
    std::stable_sort(hand.begin(), hand.end(), [&](std::size_t a, std::size_t b) {
        return cards[a].suit != cards[b].suit ? cards[a].suit < cards[b].suit
                                              : cards[a].value < cards[b].value;
    });
    std::vector<std::optional<std::size_t>> layout;
    // The first card sets the running suit below, so an empty hand has to leave before that.
    if (hand.empty()) {
        return layout;
    }
    int32_t runningSuit = cards[hand.front()].suit;
    for (std::size_t i : hand) {
        if (cards[i].suit != runningSuit) {
            runningSuit = cards[i].suit;
            layout.emplace_back(std::nullopt);
        }
        layout.emplace_back(i);
    }
    return layout;
}

bool TableModel::IsFinalRound() const {
    // A bank of exactly 0 does not make the round final.
    return std::any_of(playerBanks.begin(), playerBanks.end(), [](int32_t b) { return b < 0; });
}

// The entries are seat - 1, richest first, and the stable sort leaves equal banks in seat order:
// banks of 20, 50 and 20 give 1, 0, 2.
std::vector<std::size_t> TableModel::Ranking() const {
    std::vector<std::size_t> order(playerBanks.size());
    std::iota(order.begin(), order.end(), std::size_t{0});
    std::stable_sort(order.begin(), order.end(),
                     [&](std::size_t a, std::size_t b) { return playerBanks[a] > playerBanks[b]; });
    return order;
}

// Suit 2, value 5 gives "2-10". A value outside the row gives "?", while the suit is printed
// unchecked.
std::string TableModel::CardName(int32_t suit, int32_t value) {
    static const std::array<const char*, kValues> names{"6", "7", "8", "9", "10", "j", "q", "k", "a"};
    const char* name = (value >= 1 && value <= kValues) ? names[static_cast<std::size_t>(value - 1)] : "?";
    return std::to_string(suit) + "-" + name;
}
