#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "game/TableCard.h"

// The card table as plain data: the cards in table order, the board, the required first card,
// the seat balances and the bank. It holds the rules (the move rule, the bots' choice, the shuffle
// and the deal, the sorted hand) so that they can be played and tested without a scene. Cards are
// named by their index in table order.
class TableModel {
public:
    static constexpr int32_t kSuits = 4;
    static constexpr int32_t kValues = 9;
    static constexpr int32_t kCentreValue = 4;  // the "9" in the middle of each row
    static constexpr int32_t kFirstSuit = 1;
    static constexpr int32_t kFirstValue = 4;
    static constexpr int32_t kFee = 50;      // each seat pays it into the bank at every deal
    static constexpr int32_t kPenalty = 10;  // a seat without a legal card pays it and passes

    // A uniformly random integer in [minInclusive, maxExclusive), like the engine's generator.
    using RandomRange = std::function<int(int minInclusive, int maxExclusive)>;

    int32_t seats = 3;
    std::vector<TableCard> cards;
    int32_t requiredTurnSuit = kFirstSuit;
    int32_t requiredTurnValue = kFirstValue;
    std::vector<int32_t> playerBanks;
    int32_t bank = 0;

    // The 36 cards suit by suit, values ascending, each with player = suit and in status inDeck.
    static std::vector<TableCard> NewDeck();

    bool IsOccupied(int32_t suit, int32_t value) const;
    void SetOccupied(int32_t suit, int32_t value, bool occupied);
    // Frees every cell.
    void ClearBoard();

    // The move rule: only the required card while one is required; otherwise a "9" always, any
    // other card when its neighbour towards the "9" lies on the board.
    bool IsLegal(const TableCard& card) const;
    // The seat's cards in hand (status onHands), in table order.
    std::vector<std::size_t> Hand(int32_t seat) const;
    // The seat's cards in hand that the move rule allows, in table order.
    std::vector<std::size_t> Playable(int32_t seat) const;
    // Whether the seat holds a card it may lay.
    bool HasTurns(int32_t seat) const { return !Playable(seat).empty(); }
    // Whether the seat holds no card in hand.
    bool HasNoCards(int32_t seat) const { return Hand(seat).empty(); }
    // The card a bot in that seat lays, by the first of the six steps that yields one; none when
    // it has no playable card.
    std::optional<std::size_t> BotChoice(int32_t seat) const;
    // The card with that suit and value.
    std::optional<std::size_t> FindCard(int32_t suit, int32_t value) const;

    // Lays the card: it goes on its cell and no first card is required any more.
    void Lay(std::size_t card);
    // The seat after the given one; seat 1 after the last.
    int32_t NextSeat(int32_t seat) const { return seat >= seats ? 1 : seat + 1; }

    // The order of the shuffled deck as indices into a deck of count cards: each card in turn is
    // inserted at a random position before the cards already placed (the first at position 0),
    // then every position i from 0 is swapped with a random position of the whole deck.
    static std::vector<std::size_t> ShuffleOrder(std::size_t count, const RandomRange& random);
    // The seat that receives the card at a position of the dealt list: 1, 2, ..., seats, 1, ...
    static int32_t DealSeat(std::size_t position, int32_t seats);
    // Deals the cards in the given order: each goes into its seat's hand, face state onHands.
    void Deal(const std::vector<std::size_t>& order);

    // The seat's hand as it is laid out: by suit, then value, both ascending; an empty entry is
    // a separator, placed only between two suits.
    std::vector<std::optional<std::size_t>> SortedHand(int32_t seat) const;

    // Whether the round just ended ends the match: some balance is below 0.
    bool IsFinalRound() const;
    // Seat indices (seat - 1) by balance, highest first; equal balances keep seat order.
    std::vector<std::size_t> Ranking() const;

    // A card's face name: suit digit, "-", card name ("1-6", "3-10", "4-a").
    static std::string CardName(int32_t suit, int32_t value);

private:
    bool board_[kSuits][kValues] = {};
};
