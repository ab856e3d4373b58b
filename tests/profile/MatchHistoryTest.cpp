/*
 * Checks what recordMatchResult leaves behind: a row in game_results, a history cut back at its
 * old end, updated totals, and a duration that the next record check can use. Begin must come
 * first, since it creates the profile and runs its first frame. Rows are mostly read through a
 * separate connection, so the tests see what reached the file and not just what the store reports.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "ProfileFixture.h"

namespace {

using profile_test::ProfileFixture;

class MatchHistoryTest : public ProfileFixture {
protected:
    // Ordering by id lists the matches from oldest to newest, which lets a test see which end was
    // trimmed.
    std::vector<int32_t> StoredDurations() {
        std::vector<int32_t> durations;
        for (const auto& row : Inspect().QueryRows("SELECT duration FROM game_results ORDER BY id")) {
            durations.push_back(static_cast<int32_t>(row.Integer("duration")));
        }
        return durations;
    }
};

// The stored matches have durations 1 to storedBefore, so a duration also identifies its match.
struct TrimCase {
    const char* name;
    int32_t storedBefore;
    // Durations 1.. of the stored matches that remain, then the new one (duration 1000).
    int32_t firstKept;
    int32_t storedAfter;
};

// The case's name, so that the test's name reads as the case.
void PrintTo(const TrimCase& c, std::ostream* out) {
    *out << c.name;
}

class HistoryTrimTest : public MatchHistoryTest, public ::testing::WithParamInterface<TrimCase> {};

TEST_P(HistoryTrimTest, NewMatchIsAppendedAndTheOldestGoesOnceTwentyOneAreStored) {
    const TrimCase& c = GetParam();
    Begin();
    for (int32_t i = 1; i <= c.storedBefore; ++i) {
        // Writes straight to the store, past the profile, so nothing is trimmed yet and more than
        // 21 rows can be prepared.
        AddMatch(i);
    }

    profile->recordMatchResult(400, 3, 1000, 2);

    std::vector<int32_t> expected;
    // Adds nothing for the first match, where firstKept is 1 and storedBefore is 0.
    for (int32_t d = c.firstKept; d <= c.storedBefore; ++d) {
        expected.push_back(d);
    }
    expected.push_back(1000);
    EXPECT_EQ(StoredDurations(), expected);
    EXPECT_EQ(static_cast<int32_t>(expected.size()), c.storedAfter);
    // The store's own view must agree with the file.
    EXPECT_EQ(Metrics().GetTableData<MetricsTypes::game_results>().size(), expected.size());
}

// With 20 stored, the new match makes 21 and all stay. With 21, duration 1 goes and 2 to 21 plus
// the new one make 21 again. With 24, one goes and one comes, so the total remains 24.
INSTANTIATE_TEST_SUITE_P(Profile, HistoryTrimTest,
                         ::testing::Values(TrimCase{"FirstMatch", 0, 1, 1},
                                           TrimCase{"TwentyFirstMatchKeepsEveryOne", 20, 1, 21},
                                           TrimCase{"TwentySecondMatchDropsTheOldest", 21, 2, 21},
                                           // An older store may hold more: one goes per match.
                                           TrimCase{"LongerHistoryShrinksByOneAMatch", 24, 2, 24}),
                         [](const ::testing::TestParamInfo<TrimCase>& info) {
                             return std::string(info.param.name);
                         });

TEST_F(MatchHistoryTest, HistoryStaysAtTwentyOneOverManyMatches) {
    Begin();
    for (int32_t match = 1; match <= 30; ++match) {
        profile->recordMatchResult(100, 2, match, 1);
    }
    std::vector<int32_t> expected;
    // The first 21 matches all fit and each of the other nine pushes one out, so durations 1 to 9
    // are gone and 10 to 30 remain.
    for (int32_t d = 10; d <= 30; ++d) {
        expected.push_back(d);
    }
    EXPECT_EQ(StoredDurations(), expected);
}

// The first four fields are the arguments of recordMatchResult in their order; isWin is the
// expected is_win column.
struct Match {
    int32_t money;
    int32_t rounds;
    int32_t duration;
    int32_t winner;
    int32_t isWin;
};

TEST_F(MatchHistoryTest, TotalsAndRowsFollowEachMatch) {
    Begin();
    EXPECT_FALSE(profile->showAdsInMenu);
    // The player's balance does not decide the win, the seat with the highest balance does.
    const std::vector<Match> matches = {
        {-120, 4, 300, 2, 0},  // ended in debt: lowers the money total
        {-50, 6, 410, 1, 1},
        {900, 3, 200, 3, 0},
        {640, 5, 250, 1, 1},
    };
    for (const Match& m : matches) {
        profile->recordMatchResult(m.money, m.rounds, m.duration, m.winner);
        // Moves the profile's clock by a second, so each row must carry its own time, kNow + i.
        ++now;
    }

    // Only the two matches won by seat 1 count, even though one of them ended at -50 and the 900
    // match was lost. Money adds up to -120 - 50 + 900 + 640 = 1370.
    EXPECT_EQ(Number("summary_wins"), 2.0f);
    EXPECT_EQ(Number("summary_money"), 1370.0f);
    EXPECT_EQ(Number("summary_games"), 4.0f);
    EXPECT_EQ(Number("summary_rounds"), 18.0f);
    EXPECT_TRUE(profile->showAdsInMenu);

    const auto rows =
        Inspect().QueryRows("SELECT duration, datetime, rounds, money, is_win FROM game_results ORDER BY id");
    ASSERT_EQ(rows.size(), matches.size());
    for (std::size_t i = 0; i < matches.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(rows[i].Integer("duration"), matches[i].duration);
        EXPECT_EQ(rows[i].Text("datetime"), std::to_string(profile_test::kNow + static_cast<int32_t>(i)));
        EXPECT_EQ(rows[i].Integer("rounds"), matches[i].rounds);
        EXPECT_EQ(rows[i].Integer("money"), matches[i].money);
        EXPECT_EQ(rows[i].Integer("is_win"), matches[i].isWin);
    }
}

// Recording a match does not touch record3 by itself: it stays 0 until CheckingForRecords runs
// again and finds the stored duration of 95.
TEST_F(MatchHistoryTest, FinishedMatchEntersTheShortestRecordAtTheNextCheck) {
    Begin();
    AddRound(0, 1, 150, true);
    profile->CheckingForRecords();
    profile->recordMatchResult(300, 1, 95, 1);
    EXPECT_EQ(Number("record3"), 0.0f);

    AddRound(0, 2, 150);
    profile->CheckingForRecords();
    EXPECT_EQ(Number("record3"), 95.0f);
}

}  // namespace
