/*
 * Checks which cards the easy, normal and hard bots lay, on tables that are either written out by
 * hand or played forward from a seeded deal. Position builds exact hands and MidRound builds a
 * random round in progress; the resulting table goes to BotPolicy::Choose with a seat, a pass log
 * and a source of random numbers. Those numbers come from seeded engines, or from a counting stub
 * where none should be drawn, so a failure can be repeated. The tests of the hard bot also check
 * that it does not depend on hands it cannot see, and how it deals out the hidden cards.
 */
#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <random>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "game/BotLevel.h"
#include "game/BotPolicy.h"
#include "game/HardBot.h"
#include "game/PassLog.h"
#include "game/TableModel.h"
#include "game/TableView.h"

namespace {

// Splits a name at fixed places: one digit of suit, a dash, then the value. "3-10" gives suit 3
// and value 5, "4-j" gives 4 and 6. An unknown value throws from at().
std::pair<int32_t, int32_t> Parse(const std::string& name) {
    static const std::map<std::string, int32_t> values{{"6", 1}, {"7", 2}, {"8", 3}, {"9", 4}, {"10", 5},
                                                       {"j", 6}, {"q", 7}, {"k", 8}, {"a", 9}};
    return {name[0] - '0', values.at(name.substr(2))};
}

// A missing choice reads as "none", so a pass can be compared and printed like a card.
std::string Name(const TableModel& table, std::optional<std::size_t> card) {
    return card ? TableModel::CardName(table.cards[*card].suit, table.cards[*card].value) : "none";
}

// A table with the named cards in the named seats' hands and the rest on the board.
TableModel Position(int32_t seats, const std::map<int32_t, std::vector<std::string>>& hands) {
    // Seat 0 marks a card that nobody has claimed yet. The named cards then get their seats, and
    // what is still at 0 is laid at the end. A name listed for two seats ends up with the higher
    // one, because the map is walked in ascending order.
    TableModel table;
    table.seats = seats;
    table.cards = TableModel::NewDeck();
    table.playerBanks.assign(static_cast<std::size_t>(seats), 300);
    table.bank = 50 * seats;
    for (TableCard& card : table.cards) {
        card.player = 0;
    }
    for (const auto& [seat, names] : hands) {
        for (const std::string& name : names) {
            const auto [suit, value] = Parse(name);
            TableCard& card = table.cards[*table.FindCard(suit, value)];
            card.player = seat;
            card.status = Status::onHands;
        }
    }
    // Laying waits until the hands are complete, as only then is it known which cards are left
    // over.
    for (std::size_t i = 0; i < table.cards.size(); ++i) {
        if (table.cards[i].player == 0) {
            table.Lay(i);
        }
    }
    return table;
}

// The upper bound is excluded: (0, 5) gives 0 to 4. An empty range such as (3, 3) gives its lower
// bound without drawing, since the distribution needs a valid range. The engine is held by
// reference, so it must outlive the returned function, and several generators on one engine
// continue a single sequence.
TableModel::RandomRange Generator(std::mt19937& engine) {
    return [&engine](int lo, int hi) {
        return hi <= lo ? lo : std::uniform_int_distribution<int>(lo, hi - 1)(engine);
    };
}

// A dealt table after a few random moves, with the seat to move holding two or more legal cards.
TableModel MidRound(unsigned seed, int32_t seats, int moves, int32_t& toMove) {
    std::mt19937 engine(seed);
    const auto random = Generator(engine);
    TableModel table;
    table.seats = seats;
    table.cards = TableModel::NewDeck();
    table.playerBanks.assign(static_cast<std::size_t>(seats), 350);
    table.bank = 50 * seats;
    table.Deal(TableModel::ShuffleOrder(table.cards.size(), random));
    // The holder of the first card moves first.
    int32_t seat = table.cards[*table.FindCard(TableModel::kFirstSuit, TableModel::kFirstValue)].player;
    // Here moves counts turns, not cards laid: a seat without a legal card is passed over. After
    // that many turns play goes on until the seat to move has at least two legal cards, so that
    // the bot under test has a real choice.
    for (int m = 0; m < moves || table.Playable(seat).size() < 2; ++m) {
        if (auto card = BotPolicy::RandomLegal(table, seat, random)) {
            table.Lay(*card);
        }
        seat = table.NextSeat(seat);
    }
    toMove = seat;
    return table;
}

TEST(EasyBot, LaysOnlyLegalCardsAndEveryOneOfThemInTime) {
    for (unsigned seed : {1u, 2u, 3u, 4u}) {
        int32_t seat = 0;
        // Odd seeds play with four seats and even seeds with three.
        const TableModel table = MidRound(seed, 3 + static_cast<int32_t>(seed % 2), 6, seat);
        const std::vector<std::size_t> playable = table.Playable(seat);
        const std::set<std::size_t> legal(playable.begin(), playable.end());
        std::mt19937 engine(seed * 31);
        std::map<std::size_t, int> laid;
        // An even choice would lay each legal card about 400 times: three legal cards make 1200
        // draws. The bounds of 200 and 600 below leave wide room for chance.
        const int draws = 400 * static_cast<int>(legal.size());
        for (int draw = 0; draw < draws; ++draw) {
            const auto card = BotPolicy::Choose(BotLevel::easy, table, seat, PassLog{}, Generator(engine));
            ASSERT_TRUE(card.has_value());
            ASSERT_TRUE(legal.count(*card)) << Name(table, card) << " is not legal";
            ++laid[*card];
        }
        // Each legal card comes up about as often as the others: far from never, far from always.
        for (std::size_t card : legal) {
            // A card that was never laid is missing from the map and reads as 0 here, which fails
            // the lower bound.
            EXPECT_GT(laid[card], 200) << Name(table, card) << " at seed " << seed;
            EXPECT_LT(laid[card], 600) << Name(table, card) << " at seed " << seed;
        }
    }
}

TEST(EasyBot, HasNothingToLayWithoutALegalCard) {
    // Seat 1's six and seven wait on cards that seat 2 holds.
    const TableModel table = Position(3, {{1, {"1-6", "2-6"}}, {2, {"1-7", "2-7"}}, {3, {"3-a"}}});
    std::mt19937 engine(5);
    EXPECT_EQ(BotPolicy::Choose(BotLevel::easy, table, 1, PassLog{}, Generator(engine)), std::nullopt);
}

TEST(NormalBot, IsTheSixStepsAndDrawsNothing) {
    for (unsigned seed : {7u, 8u, 9u}) {
        int32_t seat = 0;
        const TableModel table = MidRound(seed, 4, 10, seat);
        int draws = 0;
        // Counts its calls, so a draw is noticed even when it would not change the chosen card.
        const TableModel::RandomRange counting = [&draws](int lo, int) {
            ++draws;
            return lo;
        };
        EXPECT_EQ(BotPolicy::Choose(BotLevel::normal, table, seat, PassLog{}, counting),
                  table.BotChoice(seat));
        EXPECT_EQ(draws, 0);
    }
}

TEST(BotLevelNames, ReadBackAndRefuseOthers) {
    for (BotLevel level : {BotLevel::easy, BotLevel::normal, BotLevel::hard}) {
        EXPECT_EQ(ParseBotLevel(BotLevelName(level)), level);
    }
    // The match is exact: a capital letter, a trailing space or an empty text is refused.
    for (const char* other : {"", "Hard", "expert", "normal "}) {
        EXPECT_EQ(ParseBotLevel(other), std::nullopt) << other;
    }
}

// Moves the other seats' cards around among themselves, keeping each seat's count.
TableModel ReshuffleHidden(const TableModel& table, int32_t viewer, unsigned seed) {
    TableModel other = table;
    // The two lists run in parallel: hidden[k] is a card and owners[k] its seat. Only the seats
    // are shuffled, so owners 2, 2, 3 may become 3, 2, 2, and seat 2 still holds two cards and
    // seat 3 one.
    std::vector<std::size_t> hidden;
    std::vector<int32_t> owners;
    for (std::size_t i = 0; i < table.cards.size(); ++i) {
        if (table.cards[i].status == Status::onHands && table.cards[i].player != viewer) {
            hidden.push_back(i);
            owners.push_back(table.cards[i].player);
        }
    }
    std::mt19937 engine(seed);
    std::shuffle(owners.begin(), owners.end(), engine);
    for (std::size_t k = 0; k < hidden.size(); ++k) {
        other.cards[hidden[k]].player = owners[k];
    }
    return other;
}

TEST(HardBot, ChoosesTheSameWhateverTheHiddenHandsHold) {
    for (unsigned seed : {11u, 12u, 13u, 14u}) {
        int32_t seat = 0;
        const TableModel table = MidRound(seed, 3 + static_cast<int32_t>(seed % 2), 8, seat);
        const TableModel other = ReshuffleHidden(table, seat, seed + 100);
        ASSERT_NE(table.cards, other.cards) << "the two positions must differ behind the viewer's back";
        std::map<std::size_t, int> first;
        std::map<std::size_t, int> second;
        for (unsigned draw = 0; draw < 12; ++draw) {
            // Both engines start from the same seed, so a difference between the two choices can
            // come only from the hidden hands.
            std::mt19937 a(draw);
            std::mt19937 b(draw);
            const auto one = BotPolicy::Choose(BotLevel::hard, table, seat, PassLog{}, Generator(a));
            const auto two = BotPolicy::Choose(BotLevel::hard, other, seat, PassLog{}, Generator(b));
            ASSERT_TRUE(one && two);
            EXPECT_TRUE(table.IsLegal(table.cards[*one])) << Name(table, one);
            EXPECT_EQ(table.cards[*one].player, seat);
            ++first[*one];
            ++second[*two];
        }
        // Cards are counted by their index, which means the same card in both tables because the
        // second is a copy with other owners.
        EXPECT_EQ(first, second) << "seed " << seed;
    }
}

// One position with the card expected from each way of choosing: sixSteps from
// TableModel::BotChoice, hard from the hard level. Cards that no hand names lie on the board.
struct EndCase {
    const char* why;
    int32_t seats;
    int32_t seat;
    std::map<int32_t, std::vector<std::string>> hands;
    std::string sixSteps;
    std::string hard;
};

// The pass log is empty, so the hard bot knows the other hands only by what is open to it. The
// engine is seeded anew for each case, so adding or reordering cases does not change the others'
// draws.
void ExpectChoices(const std::vector<EndCase>& cases) {
    for (const EndCase& c : cases) {
        TableModel table = Position(c.seats, c.hands);
        // The nines not in anyone's hand lie on the board; the round is well under way.
        table.requiredTurnSuit = 0;
        table.requiredTurnValue = 0;
        EXPECT_EQ(Name(table, table.BotChoice(c.seat)), c.sixSteps) << c.why;
        std::mt19937 engine(3);
        EXPECT_EQ(Name(table, BotPolicy::Choose(BotLevel::hard, table, c.seat, PassLog{}, Generator(engine))),
                  c.hard)
            << c.why;
    }
}

TEST(HardBot, FindsTheWinningMoveInEndPositions) {
    // In the first case seat 2 holds all nine cards of suit 3 and the 4-10. While the ten stays in
    // hand, the 4-j of seat 3 and the higher cards of seat 1 are blocked, so seat 2 can lay suit 3
    // over nine turns and finish with the ten. In the last case both ways of choosing agree.
    const std::vector<EndCase> cases{
        {"the ten of suit 4 frees the jack that the next seat may hold as its last card; the whole of "
         "suit 3 in hand can be laid first while both others pass and pay",
         3,
         2,
         {{2, {"3-6", "3-7", "3-8", "3-9", "3-10", "3-j", "3-q", "3-k", "3-a", "4-10"}},
          {3, {"4-j"}},
          {1, {"4-q", "4-k", "4-a"}}},
         "4-10",
         "3-9"},
        {"four seats: the eight of suit 1 would free the seven for the next seat",
         4,
         3,
         {{3, {"3-6", "3-7", "3-8", "3-9", "3-10", "3-j", "3-q", "3-k", "3-a", "1-8", "4-10"}},
          {4, {"1-7"}},
          {1, {"1-6", "4-j"}},
          {2, {"4-q", "4-k", "4-a"}}},
         "1-8",
         "3-9"},
        {"holding the key nine: suit 4 goes first while the others wait on suit 2 and pay",
         3,
         1,
         {{1, {"2-9", "4-8", "4-7", "4-6"}}, {2, {"2-8", "2-10"}}, {3, {"2-j", "2-7", "2-6"}}},
         "4-8",
         "4-8"},
    };
    ExpectChoices(cases);
}

// Where the rollouts alone decide: a tie keeps the six steps' card, and what the passes cost (the
// bot's own, and the others' that grow the bank it takes) turns the choice.
TEST(HardBot, KeepsTheSixStepsCardOnATieAndCountsEveryPenalty) {
    // In the second case the rest of suit 1 is on the board, so the 1-a stays legal however long
    // it is kept. That is why the 4-9 can go first and the ace can fill a later turn that would
    // otherwise cost a penalty.
    const std::vector<EndCase> cases{
        {"two aces that open nothing earn the same in every deal: the six steps' first ace stays",
         3,
         3,
         {{3, {"1-a", "2-8", "2-a"}}, {1, {"1-6", "1-7", "1-8", "4-k"}}, {2, {"2-6", "2-7", "4-a"}}},
         "1-a",
         "1-a"},
        {"the round is lost either way; the ace of suit 1 laid now leaves no legal card for a later turn "
         "and the bot pays, the nine now keeps the ace for that turn",
         3,
         1,
         {{1, {"1-a", "4-7", "4-9", "4-a"}}, {2, {"4-8", "4-q", "4-k"}}, {3, {"4-6", "4-10", "4-j"}}},
         "1-a",
         "4-9"},
        {"the round is won either way; with the seven of suit 3 first the others pass one turn more and "
         "pay into the bank the bot takes",
         3,
         2,
         {{2, {"1-7", "1-8", "3-7"}}, {1, {"1-a", "2-7", "3-6"}}, {3, {"1-6", "2-6", "2-8"}}},
         "1-8",
         "3-7"},
    };
    ExpectChoices(cases);
}

TEST(HardBot, DealsHiddenCardsAsTheCountsAndPassesAllow) {
    int32_t seat = 0;
    TableModel table = MidRound(21, 4, 12, seat);
    // Every other seat passed once on the board as it is now: none holds a card legal on it.
    PassLog passes;
    // A mask with one bit per card: bit i stands for table.cards[i].
    const uint64_t legal = PassLog::LegalCards(table);
    std::vector<int32_t> passed;
    for (int32_t s = 1; s <= table.seats; ++s) {
        if (s != seat) {
            bool holdsLegal = false;
            for (std::size_t i : table.Hand(s)) {
                holdsLegal = holdsLegal || (legal >> i & 1u);
            }
            // A pass is recorded only for a seat that really has no legal card. Otherwise the log
            // would contradict the true hands, and the counts and passes might leave no possible
            // deal.
            if (!holdsLegal) {
                passes.Record(table, s);
                passed.push_back(s);
            }
        }
    }
    const TableView view(table, seat, passes);
    std::mt19937 engine(4);
    const auto random = Generator(engine);
    for (int deal = 0; deal < 200; ++deal) {
        const std::vector<int32_t> owners = HardBot::DealHidden(view, random);
        std::map<int32_t, int32_t> counts;
        for (std::size_t i = 0; i < owners.size(); ++i) {
            // Cards that the viewer can place, such as its own, are not dealt and keep owner 0.
            if (view.PlaceOf(i) != TableView::Place::hidden) {
                EXPECT_EQ(owners[i], 0);
                continue;
            }
            ASSERT_NE(owners[i], 0) << "a hidden card left undealt";
            ASSERT_NE(owners[i], seat);
            ++counts[owners[i]];
            // The shift binds tighter than the and, so this reads bit i of the cards that the
            // seat's passes rule out.
            EXPECT_FALSE(passes.CannotHold(owners[i]) >> i & 1u)
                << Name(table, i) << " dealt to seat " << owners[i] << ", which passed while it was legal";
        }
        for (int32_t s = 1; s <= table.seats; ++s) {
            if (s != seat) {
                // A seat that was dealt nothing reads as 0 here, which is right only if its real
                // hand is empty.
                EXPECT_EQ(counts[s], static_cast<int32_t>(table.Hand(s).size())) << "seat " << s;
            }
        }
    }
}

}  // namespace
