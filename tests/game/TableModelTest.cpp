/*
 * Checks the card table's rules on plain data, with no scene running. Parse and Position turn face
 * names into a full deck with a chosen hand and board, and the case tables then question the bot's
 * choice and the move rule. The shuffle tests replace the random source with a recorder or a
 * script, so the sequence of draws is pinned and not just its result. Seats and suits count from
 * 1, card positions and ranking results from 0.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <optional>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "game/TableModel.h"

namespace {

constexpr int32_t kBot = 3;

// The card named like its face ("2-k").
std::pair<int32_t, int32_t> Parse(const std::string& name) {
    // Values run from 1 for the six to 9 for the ace, so neighbours in a suit differ by 1. A
    // misspelt face makes at() throw and so fails the test.
    static const std::map<std::string, int32_t> values{{"6", 1}, {"7", 2}, {"8", 3}, {"9", 4}, {"10", 5},
                                                       {"j", 6}, {"q", 7}, {"k", 8}, {"a", 9}};
    return {name[0] - '0', values.at(name.substr(2))};
}

// A position after the first card of the round: the bot in seat 3 holds `hand`, `board` lies on
// the table, seat 2 holds every other card. Cards stay in the deck's order unless reversed.
TableModel Position(const std::vector<std::string>& hand, const std::vector<std::string>& board,
                    bool reversedTableOrder = false) {
    TableModel table;
    table.cards = TableModel::NewDeck();
    // Hands and board are looked up by suit and value below, so reversing changes nothing but the
    // order in which equally good cards are met.
    if (reversedTableOrder) {
        std::reverse(table.cards.begin(), table.cards.end());
    }
    for (TableCard& card : table.cards) {
        card.player = 2;
        card.status = Status::onHands;
    }
    for (const std::string& name : hand) {
        const auto [suit, value] = Parse(name);
        table.cards[*table.FindCard(suit, value)].player = kBot;
    }
    for (const std::string& name : board) {
        const auto [suit, value] = Parse(name);
        table.Lay(*table.FindCard(suit, value));
    }
    // Lay clears the required card itself, but with an empty board it never runs, so the
    // requirement is dropped here too. Zero means that no card is required.
    table.requiredTurnSuit = 0;
    table.requiredTurnValue = 0;
    return table;
}

std::string Name(const TableModel& table, std::optional<std::size_t> card) {
    return card ? TableModel::CardName(table.cards[*card].suit, table.cards[*card].value) : "none";
}

struct BotCase {
    const char* why;
    std::vector<std::string> hand;
    std::vector<std::string> board;
    bool reversedTableOrder;
    std::string expected;
};

// Pairs that differ in table order alone show that ties go to the card met first. In the first
// pair the six may join the 1-7 and the ace the 2-k, so deck order gives 1-6 and the reversed one
// 2-a. Distance to the row's end counts in values: the 1-10 is 9 - 5 = 4 away and the 2-k 9 - 8 =
// 1, so the king is chosen.
TEST(TableModelBotChoice, EachStepOnAPositionBuiltForIt) {
    // The order within `hand` carries no meaning: the case of nines without other cards of their
    // suits lists 3-9 first and still expects 2-9, which comes earlier in the deck.
    const std::vector<BotCase> cases{
        {"1: a six and an ace both playable, the first in table order",
         {"2-a", "1-6", "3-8"},
         {"1-7", "1-8", "1-9", "2-9", "2-10", "2-j", "2-q", "2-k"},
         false,
         "1-6"},
        {"1: the same position with the table order reversed",
         {"2-a", "1-6", "3-8"},
         {"1-7", "1-8", "1-9", "2-9", "2-10", "2-j", "2-q", "2-k"},
         true,
         "2-a"},
        {"2: an eight whose seven is in hand rather than a nine",
         {"1-8", "1-7", "2-9"},
         {"1-9"},
         false,
         "1-8"},
        {"2 alone: the eight whose seven is in hand, though the ten has more cards farther out",
         {"1-7", "1-8", "1-10", "1-q", "1-k"},
         {"1-9"},
         false,
         "1-8"},
        {"3: a ten that frees the ace in hand rather than a king at the row's end",
         {"1-10", "1-a", "2-k"},
         {"1-9", "2-9", "2-10", "2-j", "2-q"},
         false,
         "1-10"},
        {"3: the eight with its six in hand, the seven missing",
         {"3-10", "1-8", "1-6"},
         {"1-9", "3-9"},
         false,
         "1-8"},
        {"4: the card nearest to its row's end",
         {"1-10", "2-k", "3-6"},
         {"1-9", "2-9", "2-10", "2-j", "2-q"},
         false,
         "2-k"},
        {"4: of equal distances the first in table order",
         {"3-q", "1-8"},
         {"1-9", "3-9", "3-10", "3-j"},
         false,
         "1-8"},
        {"4: the same position with the table order reversed",
         {"3-q", "1-8"},
         {"1-9", "3-9", "3-10", "3-j"},
         true,
         "3-q"},
        {"5: only nines, the suit with most other cards in hand",
         {"2-9", "3-9", "3-6", "3-a", "2-7"},
         {"1-9"},
         false,
         "3-9"},
        {"6: only nines and no other card of their suits", {"3-9", "2-9", "4-6"}, {"1-9"}, false, "2-9"},
        {"no playable card", {"1-7", "2-6", "3-a"}, {"1-9"}, false, "none"},
    };
    for (const BotCase& c : cases) {
        const TableModel table = Position(c.hand, c.board, c.reversedTableOrder);
        EXPECT_EQ(Name(table, table.BotChoice(kBot)), c.expected) << c.why;
    }
}

// With nothing required the three nines could be laid on the empty board, so a count of 1 shows
// that the requirement does the filtering.
TEST(TableModelBotChoice, UnderTheRequiredCardOnlyThatCardIsChosen) {
    TableModel table = Position({"2-9", "3-9", "1-9", "3-8"}, {});
    table.requiredTurnSuit = TableModel::kFirstSuit;
    table.requiredTurnValue = TableModel::kFirstValue;
    EXPECT_EQ(Name(table, table.BotChoice(kBot)), "1-9");
    EXPECT_EQ(table.Playable(kBot).size(), 1u);
}

struct RuleCase {
    std::string card;
    std::vector<std::string> board;
    bool required;
    bool legal;
};

// A nine needs no neighbour. Below it a card needs the next higher value, above it the next lower
// one: 1-6 (value 1) waits for 1-7 (value 2), and 1-a (value 9) for 1-k (value 8).
TEST(TableModelMoveRule, NeighbourTowardsTheNineMustLieOnTheBoard) {
    const std::vector<RuleCase> cases{
        {"1-9", {}, true, true},
        {"2-9", {}, true, false},
        {"2-9", {"1-9"}, false, true},
        {"4-9", {}, false, true},
        {"1-6", {"1-9", "1-8"}, false, false},
        {"1-6", {"1-9", "1-8", "1-7"}, false, true},
        {"1-a", {"1-9", "1-10", "1-j", "1-q"}, false, false},
        {"1-a", {"1-9", "1-10", "1-j", "1-q", "1-k"}, false, true},
        {"3-10", {}, false, false},
        {"3-10", {"3-9"}, false, true},
        {"3-8", {"3-9"}, false, true},
        {"3-8", {"2-9", "4-9"}, false, false},
        {"2-10", {"2-j", "1-9"}, false, false},  // the outer neighbour does not count
        {"2-8", {"2-7", "1-9"}, false, false},
    };
    for (const RuleCase& c : cases) {
        TableModel table = Position({c.card}, c.board);
        if (c.required) {
            table.requiredTurnSuit = TableModel::kFirstSuit;
            table.requiredTurnValue = TableModel::kFirstValue;
        }
        const auto [suit, value] = Parse(c.card);
        EXPECT_EQ(table.IsLegal(table.cards[*table.FindCard(suit, value)]), c.legal)
            << c.card << (c.required ? " with the first card required" : "");
        // The tested card is the bot's whole hand, so having a turn must agree with that card
        // being legal.
        EXPECT_EQ(table.HasTurns(kBot), c.legal) << c.card;
    }
}

TEST(TableModelMoveRule, LayingClearsTheRequiredCardAndFillsTheCell) {
    TableModel table = Position({"1-9", "1-8"}, {});
    table.requiredTurnSuit = TableModel::kFirstSuit;
    table.requiredTurnValue = TableModel::kFirstValue;
    // Value 4 is the nine and 3 the eight. The eight becomes playable once the nine lies beside
    // it, so the order of the two Lay calls matters.
    table.Lay(*table.FindCard(1, 4));
    EXPECT_EQ(table.requiredTurnSuit, 0);
    EXPECT_EQ(table.requiredTurnValue, 0);
    EXPECT_TRUE(table.IsOccupied(1, 4));
    EXPECT_EQ(Name(table, table.BotChoice(kBot)), "1-8");
    table.Lay(*table.FindCard(1, 3));
    EXPECT_TRUE(table.HasNoCards(kBot));
    table.ClearBoard();
    EXPECT_FALSE(table.IsOccupied(1, 4));
}

// Pins the bounds of the requests, since asking a seeded source for other ranges would deal other
// hands. A deck of 36 takes 35 insertions and then 36 swaps over the full range.
TEST(TableModelShuffle, AsksForInsertionsBeforeTheLastCardThenASwapPerPosition) {
    std::vector<std::pair<int, int>> asked;
    const auto order = TableModel::ShuffleOrder(36, [&](int lo, int hi) {
        asked.emplace_back(lo, hi);
        return hi - 1;
    });
    std::vector<std::pair<int, int>> expected;
    for (int c = 1; c < 36; ++c) {
        expected.emplace_back(0, c);
    }
    for (int i = 0; i < 36; ++i) {
        expected.emplace_back(0, 36);
    }
    EXPECT_EQ(asked, expected);
    std::vector<std::size_t> sorted = order;
    std::sort(sorted.begin(), sorted.end());
    for (std::size_t i = 0; i < sorted.size(); ++i) {
        EXPECT_EQ(sorted[i], i);
    }
}

TEST(TableModelShuffle, ScriptedDrawsGiveTheOrderOfBothPasses) {
    // Insertions: 1 at 0, 2 at 1 -> [1, 2, 0]; swaps (0, 2), (1, 0), (2, 2) -> [2, 0, 1].
    std::vector<int> draws{0, 1, 2, 0, 2};
    std::size_t next = 0;
    // Three cards take 2 insertions and 3 swaps. A sixth request would make at() throw, and the
    // last check finds draws left unused.
    const auto order = TableModel::ShuffleOrder(3, [&](int, int) { return draws.at(next++); });
    EXPECT_EQ(order, (std::vector<std::size_t>{2, 0, 1}));
    EXPECT_EQ(next, draws.size());
}

// Cards go round the seats in turn, so the entry at index `seats` is the second card of seat 1.
// The deck of 36 divides evenly: 12 cards each for three seats, 9 for four.
TEST(TableModelDeal, EveryCardIsDealtAndSeatOneTakesTheFirst) {
    std::mt19937 generator(11);
    const TableModel::RandomRange random = [&](int lo, int hi) {
        return std::uniform_int_distribution<int>(lo, hi - 1)(generator);
    };
    for (int32_t seats : {3, 4}) {
        TableModel table;
        table.seats = seats;
        table.cards = TableModel::NewDeck();
        const auto order = TableModel::ShuffleOrder(table.cards.size(), random);
        table.Deal(order);
        EXPECT_EQ(table.cards[order[0]].player, 1);
        EXPECT_EQ(table.cards[order[1]].player, 2);
        EXPECT_EQ(table.cards[order[static_cast<std::size_t>(seats)]].player, 1);
        for (int32_t seat = 1; seat <= seats; ++seat) {
            EXPECT_EQ(table.Hand(seat).size(), 36u / static_cast<std::size_t>(seats)) << seats << " seats";
        }
        EXPECT_TRUE(std::all_of(table.cards.begin(), table.cards.end(),
                                [](const TableCard& c) { return c.status == Status::onHands; }));
    }
}

TEST(TableModelSortedHand, SuitBySuitWithSeparatorsOnlyBetweenSuits) {
    struct Case {
        std::vector<std::string> hand;
        std::string expected;
    };
    const std::vector<Case> cases{
        {{"3-q", "1-a", "4-9", "3-6", "1-7"}, "1-7 1-a | 3-6 3-q | 4-9"},
        {{"2-a", "2-6", "2-10"}, "2-6 2-10 2-a"},
        {{"4-k"}, "4-k"},
        {{}, ""},
    };
    for (const Case& c : cases) {
        const TableModel table = Position(c.hand, {}, true);
        std::string shown;
        // An entry without a card is a separator. Sorting goes by value, so 2-10 stands between
        // 2-6 and 2-a although its text would come first.
        for (const auto& entry : table.SortedHand(kBot)) {
            shown += (shown.empty() ? "" : " ") + (entry ? Name(table, entry) : "|");
        }
        EXPECT_EQ(shown, c.expected);
    }
}

// A balance of 0 does not yet end the match, one of -10 does. Ranking puts the highest balance
// first, and the two balances of 300 keep their seat order, so 1 comes before 3.
TEST(TableModelSettlement, FinalRoundAndRankingByBalance) {
    TableModel table;
    table.playerBanks = {120, 300, 0, 300};
    EXPECT_FALSE(table.IsFinalRound());
    EXPECT_EQ(table.Ranking(), (std::vector<std::size_t>{1, 3, 0, 2}));
    table.playerBanks = {-10, 500, 20};
    EXPECT_TRUE(table.IsFinalRound());
    EXPECT_EQ(table.Ranking(), (std::vector<std::size_t>{1, 2, 0}));
}

TEST(TableModelNames, FaceNamesOfTheCards) {
    EXPECT_EQ(TableModel::CardName(1, 1), "1-6");
    EXPECT_EQ(TableModel::CardName(1, 4), "1-9");
    EXPECT_EQ(TableModel::CardName(3, 5), "3-10");
    EXPECT_EQ(TableModel::CardName(2, 6), "2-j");
    EXPECT_EQ(TableModel::CardName(4, 9), "4-a");
}

}  // namespace
