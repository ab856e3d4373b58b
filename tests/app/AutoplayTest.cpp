#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <fstream>
#include <future>
#include <map>
#include <numeric>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "engine/render/TextureFile.h"
#include "engine/sqlite/SQLiteConnection.h"
#include "support/CardrowRun.h"
#include "support/TempFolder.h"

namespace {

using testing_support::CardrowRun;
using testing_support::RunCardrow;

std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        lines.push_back(line);
    }
    return lines;
}

std::vector<std::string> Words(const std::string& line) {
    std::vector<std::string> words;
    std::istringstream in(line);
    for (std::string w; in >> w;) {
        words.push_back(w);
    }
    return words;
}

// The lines of the run that start with the word.
std::vector<std::string> LinesOf(const CardrowRun& run, const std::string& first) {
    std::vector<std::string> out;
    for (const std::string& line : Lines(run.output)) {
        if (line.rfind(first + " ", 0) == 0) {
            out.push_back(line);
        }
    }
    return out;
}

struct Match {
    int seats = 0;
    int rounds = 0;
    std::vector<int> balances;
    int winner = 0;
};

// "match M seats N rounds R balances B1 ... winner S", checked word by word.
Match ParseMatchLine(const std::string& line, int number) {
    static const std::regex form(
        R"(match (\d+) seats ([34]) rounds (\d+) balances(( -?\d+){3,4}) winner ([1-4]))");
    std::smatch m;
    Match match;
    EXPECT_TRUE(std::regex_match(line, m, form)) << line;
    if (m.empty()) {
        return match;
    }
    EXPECT_EQ(std::stoi(m[1]), number) << line;
    match.seats = std::stoi(m[2]);
    match.rounds = std::stoi(m[3]);
    for (const std::string& b : Words(m[4])) {
        match.balances.push_back(std::stoi(b));
    }
    match.winner = std::stoi(m[6]);
    EXPECT_EQ(static_cast<int>(match.balances.size()), match.seats) << line;
    return match;
}

// A card as the trace writes it: suit digit, "-", face name.
struct Card {
    int suit = 0;
    int value = 0;
    bool operator<(const Card& o) const { return suit != o.suit ? suit < o.suit : value < o.value; }
    bool operator==(const Card& o) const = default;
};

Card ParseCard(const std::string& text) {
    static const std::map<std::string, int> values = {{"6", 1}, {"7", 2}, {"8", 3}, {"9", 4}, {"10", 5},
                                                      {"j", 6}, {"q", 7}, {"k", 8}, {"a", 9}};
    auto dash = text.find('-');
    if (dash != 1 || text[0] < '1' || text[0] > '4' || values.count(text.substr(2)) == 0) {
        ADD_FAILURE() << "not a card: " << text;
        return {};
    }
    return {text[0] - '0', values.at(text.substr(2))};
}

// Replays a traced run on a board of its own and checks every step against the rules of the game:
// the whole deck dealt evenly, the first card of each round the "9" of suit 1 by its holder, turns
// in seat order, every laid card legal and from the seat's hand, every pass by a seat without a
// legal card and paid 10, fees of 50, the prize the bank, and each match ending on the first round
// that leaves a balance below 0 with the printed balances and winner.
class TraceChecker {
public:
    explicit TraceChecker(std::vector<Match> matches) : matches_(std::move(matches)) {}

    void Check(const std::vector<std::string>& lines) {
        for (const std::string& line : lines) {
            const auto w = Words(line);
            if (w.empty() || w[0] == "match" || w[0] == "summary") {
                continue;
            }
            SCOPED_TRACE(line);
            if (w[0] == "order") {
                Order(w);
            } else if (w[0] == "deal") {
                Deal(w);
            } else if (w[0] == "lay") {
                Lay(w);
            } else if (w[0] == "pass") {
                Pass(w);
            } else if (w[0] == "round") {
                Round(w);
            } else {
                ADD_FAILURE() << "unknown trace line";
            }
            if (::testing::Test::HasFailure()) {
                return;
            }
        }
        EXPECT_EQ(finished_, static_cast<int>(matches_.size()));
        EXPECT_GT(lays_, 0);
        EXPECT_GT(passes_, 0);
    }

private:
    bool Legal(const Card& c) const {
        if (firstPending_) {
            return c == Card{1, 4};
        }
        if (c.value == 4) {
            return true;
        }
        return board_.count({c.suit, c.value < 4 ? c.value + 1 : c.value - 1}) > 0;
    }
    bool HasLegal(int seat) const {
        return std::any_of(hands_[seat].begin(), hands_[seat].end(), [&](const Card& c) { return Legal(c); });
    }
    // "M.R", which must be the match and round under way.
    void At(const std::string& label) const {
        EXPECT_EQ(label, std::to_string(match_) + "." + std::to_string(round_));
    }

    void Order(const std::vector<std::string>& w) {
        ASSERT_EQ(w.size(), 37u);
        std::set<Card> deck;
        for (std::size_t i = 1; i < w.size(); ++i) {
            deck.insert(ParseCard(w[i]));
        }
        EXPECT_EQ(deck.size(), 36u);
        // A new game scene: a new match.
        ASSERT_EQ(round_, 0) << "a game scene began before match " << match_ << " ended";
        ++match_;
        ASSERT_LE(match_, static_cast<int>(matches_.size()));
        seats_ = matches_[match_ - 1].seats;
        balances_.assign(static_cast<std::size_t>(seats_) + 1, 400);
    }

    void Deal(const std::vector<std::string>& w) {
        ASSERT_GE(w.size(), 3u);
        const int seat = std::stoi(w[2]);
        if (seat == 1) {
            // The first seat's deal starts a round.
            ASSERT_TRUE(!inRound_) << "deal in the middle of a round";
            ++round_;
            hands_.assign(static_cast<std::size_t>(seats_) + 1, {});
            board_.clear();
            dealt_.clear();
            firstPending_ = true;
            bank_ = 0;
            active_ = 0;
            for (int s = 1; s <= seats_; ++s) {
                balances_[s] -= 50;
                bank_ += 50;
            }
        }
        At(w[1]);
        // Seat after seat, from 1.
        EXPECT_EQ(seat, seat == 1 ? 1 : nextDealt_ + 1);
        nextDealt_ = seat;
        EXPECT_EQ(static_cast<int>(w.size()) - 3, 36 / seats_) << "cards dealt to seat " << seat;
        for (std::size_t i = 3; i < w.size(); ++i) {
            Card c = ParseCard(w[i]);
            EXPECT_TRUE(dealt_.insert(c).second) << w[i] << " dealt twice";
            hands_[seat].push_back(c);
        }
        if (seat == seats_) {
            EXPECT_EQ(dealt_.size(), 36u);
            inRound_ = true;
        }
    }

    // The seat whose turn it is next: the holder of the first card, then seat after seat.
    int NextSeat() const {
        if (active_ == 0) {
            for (int s = 1; s <= seats_; ++s) {
                if (std::count(hands_[s].begin(), hands_[s].end(), Card{1, 4}) > 0) {
                    return s;
                }
            }
            return 0;
        }
        return active_ % seats_ + 1;
    }

    void Lay(const std::vector<std::string>& w) {
        ASSERT_EQ(w.size(), 4u);
        ASSERT_TRUE(inRound_);
        At(w[1]);
        const int seat = std::stoi(w[2]);
        const Card c = ParseCard(w[3]);
        EXPECT_EQ(seat, NextSeat()) << "out of turn";
        auto& hand = hands_[seat];
        auto it = std::find(hand.begin(), hand.end(), c);
        ASSERT_NE(it, hand.end()) << w[3] << " is not in the hand of seat " << seat;
        EXPECT_TRUE(Legal(c)) << w[3] << " may not be laid";
        hand.erase(it);
        board_.insert(c);
        firstPending_ = false;
        active_ = seat;
        ++lays_;
    }

    void Pass(const std::vector<std::string>& w) {
        ASSERT_EQ(w.size(), 4u);
        ASSERT_TRUE(inRound_);
        At(w[1]);
        const int seat = std::stoi(w[2]);
        EXPECT_NE(active_, 0) << "the holder of the first card always lays it";
        EXPECT_EQ(seat, NextSeat()) << "out of turn";
        EXPECT_FALSE(HasLegal(seat)) << "seat " << seat << " passed with a legal card";
        balances_[seat] -= 10;
        bank_ += 10;
        EXPECT_EQ(std::stoi(w[3]), balances_[seat]);
        active_ = seat;
        ++passes_;
    }

    void Round(const std::vector<std::string>& w) {
        ASSERT_EQ(w.size(), 6u);
        ASSERT_TRUE(inRound_);
        At(w[1]);
        const int winner = std::stoi(w[3]);
        EXPECT_EQ(winner, active_) << "the winner laid the round's last card";
        EXPECT_TRUE(hands_[winner].empty()) << "the winner still holds cards";
        EXPECT_EQ(std::stoi(w[5]), bank_) << "the prize is the bank";
        const bool last = std::any_of(balances_.begin() + 1, balances_.end(), [](int b) { return b < 0; });
        balances_[winner] += bank_;
        inRound_ = false;
        if (!last) {
            return;
        }
        const Match& expected = matches_[match_ - 1];
        EXPECT_EQ(expected.rounds, round_);
        EXPECT_EQ(expected.balances, std::vector<int>(balances_.begin() + 1, balances_.end()));
        EXPECT_EQ(balances_[expected.winner], *std::max_element(balances_.begin() + 1, balances_.end()));
        ++finished_;
        round_ = 0;
    }

    std::vector<Match> matches_;
    int match_ = 0;
    int round_ = 0;
    int seats_ = 0;
    bool inRound_ = false;
    bool firstPending_ = false;
    int nextDealt_ = 0;
    int active_ = 0;
    int bank_ = 0;
    std::vector<int> balances_;
    std::vector<std::vector<Card>> hands_;
    std::set<Card> board_;
    std::set<Card> dealt_;
    int lays_ = 0;
    int passes_ = 0;
    int finished_ = 0;
};

class AutoplayTest : public ::testing::Test {
protected:
    // Each run in a data folder of its own, so every run starts from a fresh player.
    std::vector<std::string> AutoplayArgs(const std::vector<std::string>& extra) {
        std::string data = temp.path() + "/data" + std::to_string(++runs);
        std::vector<std::string> args = {"--headless", "--autoplay", "--data-dir", data};
        args.insert(args.end(), extra.begin(), extra.end());
        lastData = data;
        return args;
    }
    CardrowRun Autoplay(const std::vector<std::string>& extra, unsigned timeoutSeconds = 120) {
        return RunCardrow(AutoplayArgs(extra), {}, timeoutSeconds);
    }

    static std::vector<Match> Matches(const CardrowRun& run) {
        std::vector<Match> matches;
        for (const std::string& line : LinesOf(run, "match")) {
            matches.push_back(ParseMatchLine(line, static_cast<int>(matches.size()) + 1));
        }
        return matches;
    }

    testing_support::TempFolder temp{"cardrow-autoplay"};
    std::string lastData;
    int runs = 0;
};

TEST_F(AutoplayTest, TwentyMatchesEndInTheirLinesAndASummaryTheSameOnEveryRun) {
    // Few frames a second keep the run short; the frame rate changes no outcome (below). The same
    // command runs twice side by side, each in a data folder of its own.
    const std::vector<std::string> args = {"--matches", "20", "--seed", "7", "--fps", "2"};
    auto again = std::async(std::launch::async,
                            [secondArgs = AutoplayArgs(args)] { return RunCardrow(secondArgs, {}, 120); });
    CardrowRun first = Autoplay(args);
    CardrowRun second = again.get();
    ASSERT_EQ(first.exitCode, 0) << first.errors;
    const std::vector<Match> matches = Matches(first);
    ASSERT_EQ(matches.size(), 20u) << first.output;

    // Money only moves between the seats: every match ends with what its seats brought.
    std::map<int, std::array<int, 2>> perSeat;  // seat: wins, sum of balances
    int rounds = 0;
    for (const Match& m : matches) {
        EXPECT_EQ(std::accumulate(m.balances.begin(), m.balances.end(), 0), 400 * m.seats);
        EXPECT_EQ(m.balances[static_cast<std::size_t>(m.winner - 1)],
                  *std::max_element(m.balances.begin(), m.balances.end()));
        EXPECT_GE(m.rounds, 1);
        rounds += m.rounds;
        for (int s = 1; s <= m.seats; ++s) {
            perSeat[s][0] += m.winner == s ? 1 : 0;
            perSeat[s][1] += m.balances[static_cast<std::size_t>(s - 1)];
        }
    }
    // The summary, recomputed from the match lines.
    std::vector<std::string> expected;
    for (const auto& [seat, s] : perSeat) {
        char mean[32];
        std::snprintf(mean, sizeof mean, "%.2f", s[1] / 20.0);
        expected.push_back("summary seat " + std::to_string(seat) + " won " + std::to_string(s[0]) +
                           " of 20" + " mean balance " + mean);
    }
    char meanRounds[32];
    std::snprintf(meanRounds, sizeof meanRounds, "%.2f", rounds / 20.0);
    expected.push_back(std::string("summary mean rounds ") + meanRounds);
    // Each seat's line goes on with its strength and the intervals of its share and balance.
    std::vector<std::string> summary = LinesOf(first, "summary");
    ASSERT_EQ(summary.size(), expected.size());
    for (std::size_t i = 0; i + 1 < summary.size(); ++i) {
        const std::string head = expected[i] + " level normal win share ";
        EXPECT_EQ(summary[i].substr(0, head.size()), head);
        EXPECT_NE(summary[i].find(" % balance ± "), std::string::npos) << summary[i];
        summary[i] = expected[i];
    }
    EXPECT_EQ(summary, expected);
    // The summary comes after the last match line.
    EXPECT_EQ(Lines(first.output).back(), expected.back());

    ASSERT_EQ(second.exitCode, 0) << second.errors;
    EXPECT_EQ(second.output, first.output);
}

TEST_F(AutoplayTest, EveryTracedMoveIsOneTheRulesAllowAtAnyFrameRate) {
    // The same moves and results at ten times the frame rate, run side by side.
    auto faster =
        std::async(std::launch::async,
                   [fastArgs = AutoplayArgs({"--matches", "3", "--seed", "11", "--trace", "--fps", "20"})] {
                       return RunCardrow(fastArgs, {}, 120);
                   });
    CardrowRun slow = Autoplay({"--matches", "3", "--seed", "11", "--trace", "--fps", "2"});
    CardrowRun fast = faster.get();
    ASSERT_EQ(slow.exitCode, 0) << slow.errors;
    const std::vector<Match> matches = Matches(slow);
    ASSERT_EQ(matches.size(), 3u) << slow.output;
    TraceChecker(matches).Check(Lines(slow.output));
    ASSERT_EQ(fast.exitCode, 0) << fast.errors;
    EXPECT_EQ(fast.output, slow.output);
}

TEST_F(AutoplayTest, FourSeatsPlayByTheRulesToo) {
    // A first match makes the player's store; the menu's choice of four seats is then stored in it.
    CardrowRun first = Autoplay({"--seed", "5", "--fps", "3"});
    ASSERT_EQ(first.exitCode, 0) << first.errors;
    {
        tessel::SQLiteConnection db(lastData + "/metrics.bytes", tessel::SQLiteOpenMode::ReadWrite);
        db.Execute("UPDATE Variables SET number = 4 WHERE name = 'players_number'");
    }
    CardrowRun run = RunCardrow({"--headless", "--autoplay", "--data-dir", lastData, "--matches", "3",
                                 "--seed", "5", "--fps", "3", "--trace"},
                                {}, 120);
    ASSERT_EQ(run.exitCode, 0) << run.errors;
    const std::vector<Match> matches = Matches(run);
    ASSERT_EQ(matches.size(), 3u) << run.output;
    for (const Match& m : matches) {
        EXPECT_EQ(m.seats, 4);
    }
    TraceChecker(matches).Check(Lines(run.output));
}

// The same seed plays the same match, card for card, whatever the engine does to make frames
// cheaper: the trace and the match lines are read by other tools. The expected text is this very
// command's output; when the rules change on purpose, write it again with
//   build/cardrow --headless --autoplay --matches 1 --bots normal,normal,normal,normal --seed 1 --trace
//       --data-dir "$(mktemp -d)" > tests/app/data/FourSeatMatchSeed1.txt
TEST_F(AutoplayTest, ASeedPlaysTheSameMatchAsBefore) {
    CardrowRun run =
        Autoplay({"--matches", "1", "--bots", "normal,normal,normal,normal", "--seed", "1", "--trace"});
    ASSERT_EQ(run.exitCode, 0) << run.errors;
    std::ifstream file(CARDROW_SOURCE_DIR "/tests/app/data/FourSeatMatchSeed1.txt");
    ASSERT_TRUE(file) << "the expected trace is missing";
    std::vector<std::string> expected;
    for (std::string line; std::getline(file, line);) {
        expected.push_back(line);
    }
    EXPECT_EQ(Lines(run.output), expected);
}

TEST_F(AutoplayTest, TheMetricsDatabaseAgreesWithThePrintedMatches) {
    CardrowRun run = Autoplay({"--matches", "10", "--seed", "3", "--fps", "3", "--trace"});
    ASSERT_EQ(run.exitCode, 0) << run.errors;
    const std::vector<Match> matches = Matches(run);
    ASSERT_EQ(matches.size(), 10u) << run.output;

    tessel::SQLiteConnection db(lastData + "/metrics.bytes", tessel::SQLiteOpenMode::ReadOnly);
    auto variable = [&](const std::string& name) {
        auto rows = db.QueryRows("SELECT CAST(number AS INTEGER) AS n FROM Variables WHERE name = ?", name);
        EXPECT_EQ(rows.size(), 1u) << name;
        return rows.empty() ? -1 : static_cast<int>(rows[0].Integer("n"));
    };

    // The match history, oldest first, one row per printed match.
    auto results = db.QueryRows("SELECT rounds, money, is_win FROM game_results ORDER BY id");
    ASSERT_EQ(results.size(), matches.size());
    int wins = 0;
    int money = 0;
    int rounds = 0;
    for (std::size_t i = 0; i < matches.size(); ++i) {
        SCOPED_TRACE("match " + std::to_string(i + 1));
        EXPECT_EQ(results[i].Integer("rounds"), matches[i].rounds);
        EXPECT_EQ(results[i].Integer("money"), matches[i].balances[0]);
        EXPECT_EQ(results[i].Integer("is_win"), matches[i].winner == 1 ? 1 : 0);
        wins += matches[i].winner == 1 ? 1 : 0;
        money += matches[i].balances[0];
        rounds += matches[i].rounds;
    }
    EXPECT_EQ(variable("summary_games"), 10);
    EXPECT_EQ(variable("summary_wins"), wins);
    EXPECT_EQ(variable("summary_money"), money);
    EXPECT_EQ(variable("summary_rounds"), rounds);

    // The round log and the records over it, against the traced rounds.
    int humanRounds = 0;
    int biggestHumanBank = 0;
    for (const std::string& line : LinesOf(run, "round")) {
        const auto w = Words(line);
        if (w[3] == "1") {
            ++humanRounds;
            biggestHumanBank = std::max(biggestHumanBank, std::stoi(w[5]));
        }
    }
    auto log = db.QueryRows("SELECT final_round FROM achievements_log");
    EXPECT_EQ(static_cast<int>(log.size()), rounds);
    EXPECT_EQ(
        std::count_if(log.begin(), log.end(), [](const auto& r) { return r.Integer("final_round") == 1; }),
        10);
    EXPECT_EQ(variable("round_wins"), humanRounds);
    EXPECT_EQ(variable("record1"), humanRounds);
    EXPECT_EQ(variable("record2"), biggestHumanBank);
    EXPECT_EQ(variable("record4"), humanRounds / 5 * 5);
    EXPECT_EQ(variable("record5"), 10);
    EXPECT_EQ(variable("record6"), rounds);
    // Nothing left to resume.
    EXPECT_EQ(variable("save_last_bot_id"), 0);
}

TEST_F(AutoplayTest, AScreenshotDuringAutoplayShowsTheTableMidRound) {
    const std::string shot = temp.path() + "/table.png";
    CardrowRun run = Autoplay({"--seed", "7", "--screenshot", shot, "--at", "20"});
    ASSERT_EQ(run.exitCode, 0) << run.errors;
    std::string error;
    auto png = tessel::TextureFile::Load(shot, &error);
    ASSERT_NE(png, nullptr) << error;
    EXPECT_EQ(png->width, 1920);
    // No match ended in 20 s, so nothing was summed up.
    EXPECT_TRUE(LinesOf(run, "summary").empty()) << run.output;
}

}  // namespace

namespace {

class AutoplayBotsTest : public AutoplayTest {};

TEST_F(AutoplayBotsTest, EachSeatPlaysAtItsStrengthByTheRulesAndTheListSetsTheSeats) {
    const struct {
        std::vector<std::string> bots;
        std::vector<std::string> levels;
    } cases[] = {
        {{"--bots", "easy,hard,normal,hard"}, {"easy", "hard", "normal", "hard"}},
        {{"--bots", "hard,easy,easy"}, {"hard", "easy", "easy"}},
    };
    for (const auto& c : cases) {
        std::vector<std::string> args = {"--matches", "2", "--seed", "5", "--trace", "--fps", "3"};
        args.insert(args.end(), c.bots.begin(), c.bots.end());
        CardrowRun run = Autoplay(args);
        ASSERT_EQ(run.exitCode, 0) << run.errors;
        const std::vector<Match> matches = Matches(run);
        ASSERT_EQ(matches.size(), 2u) << run.output;
        for (const Match& m : matches) {
            EXPECT_EQ(m.seats, static_cast<int>(c.levels.size()));
        }
        // Easy and hard seats lay other cards than the six steps would, yet only legal ones.
        TraceChecker(matches).Check(Lines(run.output));
        const std::vector<std::string> summary = LinesOf(run, "summary");
        ASSERT_EQ(summary.size(), c.levels.size() + 1);
        for (std::size_t i = 0; i < c.levels.size(); ++i) {
            EXPECT_NE(summary[i].find(" level " + c.levels[i] + " win share "), std::string::npos)
                << summary[i];
        }
    }
}

}  // namespace
