/*
 * Runs the profile's record check on a prepared store and compares the six stored records, the
 * round log and the banner with what is expected. A test calls Begin, seeds round rows, match
 * durations, the round_wins variable and the records already held, and only then calls
 * CheckingForRecords, which works from those stored values. A record gives way only to a larger
 * value, and when several are beaten in one check the banner names the lowest numbered.
 */
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "ProfileFixture.h"

namespace {

using profile_test::ProfileFixture;
using Records = std::array<int32_t, 6>;  // record1 to record6

// One row of the round log. Only rounds whose winner is 1, the player, count for record1 and
// record2, while record6 counts the rounds of every seat.
struct Round {
    int32_t ageSeconds;
    int32_t winner;
    int32_t prize;
    // record5 counts these rounds even when another seat wins: the final round won by seat 2 in
    // the banner case gives 1.
    bool finalRound = false;
};

struct Banner {
    // Both the variable's name and the key of the localized text that the banner shows.
    const char* record;
    int32_t value;
};

struct RecordsCase {
    const char* name;
    std::vector<Round> rounds;
    // The order matters, because the shortest duration is found by a running minimum that a 0
    // starts again.
    std::vector<int32_t> matchDurations;
    // Seeds round_wins, which is read apart from the round log, so a case can have 9 wins and no
    // rounds.
    int32_t roundWins;
    Records stored;
    Records expected;
    // No value means that no record was beaten and the banner must stay hidden.
    std::optional<Banner> banner;
    // Round-log rows left after the check.
    std::size_t roundsKept;
};

// The case's name, so that the test's name reads as the case.
void PrintTo(const RecordsCase& c, std::ostream* out) {
    *out << c.name;
}

// Serves the table of cases and the plain tests alike. GetParam may be called only in the TEST_P
// body, since a TEST_F run has no parameter.
class RecordsTest : public ProfileFixture, public ::testing::WithParamInterface<RecordsCase> {};

TEST_P(RecordsTest, CheckStoresTheRecordsBeatenAndAnnouncesTheLowestNumbered) {
    const RecordsCase& c = GetParam();
    Begin();
    for (const Round& round : c.rounds) {
        AddRound(round.ageSeconds, round.winner, round.prize, round.finalRound);
    }
    for (int32_t duration : c.matchDurations) {
        AddMatch(duration);
    }
    Metrics().SetVariable("round_wins", static_cast<float>(c.roundWins));
    for (int i = 0; i < 6; ++i) {
        Metrics().SetVariable("record" + std::to_string(i + 1), c.stored[i]);
    }

    profile->CheckingForRecords();

    EXPECT_EQ(StoredRecords(), c.expected);
    // Counted by a query on the database and again through the data manager, so that a row dropped
    // from only one of them fails the case.
    EXPECT_EQ(Inspect().QueryRows("SELECT id FROM achievements_log").size(), c.roundsKept);
    EXPECT_EQ(Metrics().GetTableData<MetricsTypes::achievements_log>().size(), c.roundsKept);
    if (c.banner) {
        ASSERT_TRUE(BannerShown());
        EXPECT_EQ(bannerText->text, G::O->L10n->GetText(c.banner->record));
        EXPECT_EQ(bannerScore->text, std::to_string(c.banner->value));
    } else {
        EXPECT_FALSE(BannerShown());
        EXPECT_EQ(bannerText->text, "");
    }
}

// A round aged 86400 seconds is kept, one of 86401 is deleted. record4 is round_wins rounded down
// to a multiple of five: 9 gives 5, and 14 gives 10, which does not beat a stored 10. For record3
// a minimum of 0 counts as unset, so 300, 0, 200 runs 300, 0, 200. In the last case the bank of
// 800 is too old and the 900 went to seat 2, which leaves 260 to beat the stored 200.
INSTANTIATE_TEST_SUITE_P(
    Profile, RecordsTest,
    ::testing::Values(RecordsCase{"FreshProfileWinsARoundOfAnUnfinishedMatch",
                                  {{30, 1, 150}},
                                  {},
                                  1,
                                  {0, 0, 0, 0, 0, 0},
                                  {1, 150, 0, 0, 0, 1},
                                  Banner{"record1", 1},
                                  1},
                      RecordsCase{"LostRoundWithEveryRecordAlreadyHeld",
                                  {{100, 1, 150}, {30, 3, 200, true}},
                                  {400},
                                  1,
                                  {1, 150, 400, 0, 1, 2},
                                  {1, 150, 400, 0, 1, 2},
                                  std::nullopt,
                                  2},
                      RecordsCase{"RoundExactlyADayOldStillCountsOneSecondOlderIsDropped",
                                  {{86401, 1, 900}, {86400, 2, 100}, {86402, 1, 700}},
                                  {},
                                  0,
                                  {0, 0, 0, 0, 0, 0},
                                  {0, 0, 0, 0, 0, 1},
                                  Banner{"record6", 1},
                                  1},
                      RecordsCase{"NineRoundWinsMakeAMilestoneOfFive",
                                  {},
                                  {},
                                  9,
                                  {0, 0, 0, 0, 0, 0},
                                  {0, 0, 0, 5, 0, 0},
                                  Banner{"record4", 5},
                                  0},
                      RecordsCase{"TenRoundWinsBeatAStoredFive",
                                  {},
                                  {},
                                  10,
                                  {0, 0, 0, 5, 0, 0},
                                  {0, 0, 0, 10, 0, 0},
                                  Banner{"record4", 10},
                                  0},
                      RecordsCase{"TenRoundWinsDoNotBeatAStoredTen",
                                  {},
                                  {},
                                  14,
                                  {0, 0, 0, 10, 0, 0},
                                  {0, 0, 0, 10, 0, 0},
                                  std::nullopt,
                                  0},
                      RecordsCase{"MatchOfNoDurationStartsTheRunningMinimumAgain",
                                  {},
                                  {300, 0, 200},
                                  0,
                                  {0, 0, 0, 0, 0, 0},
                                  {0, 0, 200, 0, 0, 0},
                                  Banner{"record3", 200},
                                  0},
                      RecordsCase{"MatchesOfNoDurationLeaveTheMinimumAtNothing",
                                  {},
                                  {0, 0},
                                  0,
                                  {0, 0, 0, 0, 0, 0},
                                  {0, 0, 0, 0, 0, 0},
                                  std::nullopt,
                                  0},
                      RecordsCase{"RunningMinimumBeatsASmallerStoredRecord",
                                  {},
                                  {500, 240, 610},
                                  0,
                                  {0, 0, 100, 0, 0, 0},
                                  {0, 0, 240, 0, 0, 0},
                                  Banner{"record3", 240},
                                  0},
                      RecordsCase{"BannerShowsTheLowestNumberedOfSeveralRecordsBeaten",
                                  {{10, 2, 80, true}, {20, 3, 90}, {40, 2, 70}},
                                  {700},
                                  5,
                                  {0, 0, 0, 0, 0, 0},
                                  {0, 0, 700, 5, 1, 3},
                                  Banner{"record3", 700},
                                  3},
                      RecordsCase{"BiggestBankCountsOnlyThePlayersWinsOfTheDay",
                                  {{10, 1, 120}, {20, 2, 900}, {90000, 1, 800}, {30, 1, 260}},
                                  {},
                                  0,
                                  {0, 200, 0, 0, 0, 5},
                                  {2, 260, 0, 0, 0, 5},
                                  Banner{"record1", 2},
                                  3}),
    [](const ::testing::TestParamInfo<RecordsCase>& info) { return std::string(info.param.name); });

TEST_F(RecordsTest, RecordsOnlyGrowOverSeveralChecks) {
    Begin();
    AddRound(10, 1, 300);
    AddRound(20, 1, 120);
    profile->CheckingForRecords();
    ASSERT_EQ(StoredRecords(), (Records{2, 300, 0, 0, 0, 2}));

    // A day later both rounds have dropped out of the window: the counts fall, the records stay.
    now += 86400 + 30;
    // This is the one row left in the log. Its single round and no win for seat 1 stay below the
    // stored 2 and 2, and its 500 went to seat 2, so the 300 stands.
    AddRound(5, 2, 500);
    profile->CheckingForRecords();
    EXPECT_EQ(StoredRecords(), (Records{2, 300, 0, 0, 0, 2}));
    EXPECT_EQ(Metrics().GetTableData<MetricsTypes::achievements_log>().size(), 1u);
}

TEST_F(RecordsTest, UndeclaredRecordFailsTheCheckWithTheStoresMessage) {
    Begin();
    {
        // The row is removed over a separate connection, which the block closes before the check
        // uses the store.
        tessel::SQLiteConnection db(folder / kMetricsFileName, tessel::SQLiteOpenMode::ReadWrite);
        db.Execute("DELETE FROM Variables WHERE name = 'record5'");
    }
    AddRound(10, 1, 300);
    try {
        profile->CheckingForRecords();
        // FAIL returns from the test, so it is reached only when nothing was thrown. An exception
        // of another type passes the catch and fails the test as well.
        FAIL() << "the check went through without record5";
    } catch (const DataManagerException& error) {
        EXPECT_STREQ(error.what(), "Variable with name 'record5' is not exists");
    }
}

}  // namespace
