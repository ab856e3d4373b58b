/*
 * Checks the text lines that TableTrace passes to its listener while a match is played: the table
 * order, the deals, lays, passes and the end of a round. The fixture switches the trace on and
 * collects the lines in traced; the tests start a table, let it run and pick lines out by their
 * prefix. Apart from the order line, the lines checked here carry the match and round number, as
 * in "deal 5.1".
 */
#include <gtest/gtest.h>

#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "TableFixture.h"
#include "game/TableTrace.h"

namespace table_test {
namespace {

std::vector<std::string> traced;

class TableTraceTest : public TableFixture {
protected:
    // Set up before a test starts its table, because the order and deal lines are written during
    // the start.
    TableTraceTest() {
        traced.clear();
        TableTrace::enabled = true;
        TableTrace::SetListener([](const std::string& line) { traced.push_back(line); });
    }
    // The switch and the listener are static and outlive the fixture, so later tests would go on
    // tracing without this.
    ~TableTraceTest() override {
        TableTrace::enabled = false;
        TableTrace::SetListener(nullptr);
    }

    static std::vector<std::string> Words(const std::string& line) {
        std::istringstream in(line);
        std::vector<std::string> words;
        for (std::string w; in >> w;) {
            words.push_back(w);
        }
        return words;
    }
    std::vector<std::string> LinesStarting(const std::string& prefix) const {
        std::vector<std::string> lines;
        for (const std::string& line : traced) {
            // Compares at position 0 only. The prefixes end in a space, so that a number in them
            // cannot match the beginning of a longer one.
            if (line.rfind(prefix, 0) == 0) {
                lines.push_back(line);
            }
        }
        return lines;
    }
};

TEST_F(TableTraceTest, OrderDealsMovesPassesAndTheRoundOfEachMatch) {
    StartGame();
    // Read after StartGame, since starting a table raises the number.
    const std::string match = std::to_string(TableTrace::match());

    // The table order once, then each seat's cards in that order.
    ASSERT_EQ(LinesStarting("order ").size(), 1u);
    const std::vector<std::string> order = Words(LinesStarting("order ")[0]);
    // The word "order" and 36 cards, which is why card i is word i + 1 below.
    ASSERT_EQ(order.size(), 37u);
    for (std::size_t i = 0; i < manager->cardControllers.size(); ++i) {
        const CardController& card = *manager->cardControllers[i];
        EXPECT_EQ(order[i + 1], TableModel::CardName(card.suit, card.value));
    }
    std::set<std::string> dealt;
    for (int32_t seat = 1; seat <= 3; ++seat) {
        const auto lines = LinesStarting("deal " + match + ".1 " + std::to_string(seat) + " ");
        ASSERT_EQ(lines.size(), 1u) << "seat " << seat;
        const std::vector<std::string> words = Words(lines[0]);
        // Three leading words, namely "deal", the match with its round, and the seat, then 36 / 3
        // = 12 cards.
        ASSERT_EQ(words.size(), 3u + 12u);
        // Position 0 holds the word "order", so the first card always lies beyond it.
        std::size_t last = 0;
        for (std::size_t w = 3; w < words.size(); ++w) {
            const auto at =
                static_cast<std::size_t>(std::find(order.begin(), order.end(), words[w]) - order.begin());
            EXPECT_GT(at, last) << "in table order";
            last = at;
            EXPECT_EQ(Card(words[w]).player, seat);
            dealt.insert(words[w]);
        }
    }
    // Three hands of 12 give 36 different names only if no card was dealt twice.
    EXPECT_EQ(dealt.size(), 36u);

    Give("1-9", 2);
    RunToAfterDeal(1.0);
    EXPECT_EQ(LinesStarting("lay "), (std::vector<std::string>{"lay " + match + ".1 2 1-9"}));

    // Seat 2 cannot lay; seat 3 lays its king and, after two more passes, its ace, and wins.
    Arrange({{"1-6", 1}, {"2-6", 2}, {"3-k", 3}, {"3-a", 3}}, 1);
    // With the sevens' cells free, the sixes of seats 1 and 2 cannot be laid.
    Cell(Card("1-7")).isOccupied = false;
    Cell(Card("2-7")).isOccupied = false;
    manager->playerBanks = {300, 200, 100};
    manager->bank = 40;
    // Drops the lines so far, so that the whole trace can be compared below.
    traced.clear();
    manager->NextPlayerTurn();
    RunUntil([&] { return !LinesStarting("round ").empty(); });
    const std::string r = match + ".1 ";
    // Each pass moves 10 to the bank: seat 2 goes from 200 to 190 and 180, seat 1 from 300 to 290,
    // and the prize is 40 + 3 * 10 = 70.
    EXPECT_EQ(traced, (std::vector<std::string>{"pass " + r + "2 190", "lay " + r + "3 3-k",
                                                "pass " + r + "1 290", "pass " + r + "2 180",
                                                "lay " + r + "3 3-a", "round " + r + "winner 3 prize 70"}));

    // A new table is a new match.
    traced.clear();
    StartGame(2);
    EXPECT_EQ(TableTrace::match(), std::stoi(match) + 1);
    EXPECT_EQ(LinesStarting("order ").size(), 1u);
    EXPECT_EQ(LinesStarting("deal " + std::to_string(std::stoi(match) + 1) + ".1 ").size(), 3u);
}

TEST_F(TableTraceTest, NothingIsWrittenWhileTheTraceIsOff) {
    // Undoes the fixture's switch but leaves the listener in place, so an empty list shows that
    // the switch alone stops the lines.
    TableTrace::enabled = false;
    StartGame();
    RunToAfterDeal(2.0);
    EXPECT_TRUE(traced.empty());
}

}  // namespace
}  // namespace table_test
