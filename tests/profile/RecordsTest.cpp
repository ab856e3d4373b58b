/*
 * Checks how CheckingForRecords turns the round log, the match durations and the round-win counter
 * into record1 to record6. Each test fills the metrics store, runs the check and compares the
 * stored records, the rows left in the log and the banner. RecordsTest gives the expected results
 * by hand, while RecordsWindowTest computes them with WalkedCheck, a plain loop that must follow
 * the same rules. Rounds more than a day old are removed from both the file and the store's cache,
 * so both are examined.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <optional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "ProfileFixture.h"

namespace {

using profile_test::ProfileFixture;
using Records = std::array<int32_t, 6>;  // record1 to record6

struct Round {
    // Seconds before the fixture's now; a negative age puts the round in the future.
    int32_t ageSeconds;
    // The player has id 1, so a round with another winner counts as played but not as won.
    int32_t winner;
    int32_t prize;
    bool finalRound = false;
};

// The record's name is also the localization key of the banner's text, and the value is its score.
struct Banner {
    const char* record;
    int32_t value;
};

struct RecordsCase {
    const char* name;
    std::vector<Round> rounds;
    std::vector<int32_t> matchDurations;
    int32_t roundWins;
    // Index 0 holds record1, so record n is at n - 1 here and in the expected values.
    Records stored;
    Records expected;
    // Empty when no record is beaten and the banner must stay hidden.
    std::optional<Banner> banner;
    // Round-log rows left after the check.
    std::size_t roundsKept;
};

// The case's name, so that the test's name reads as the case.
void PrintTo(const RecordsCase& c, std::ostream* out) {
    *out << c.name;
}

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
    // The stored records are set after the first frame, so the check has to take them from the
    // store.
    for (int i = 0; i < 6; ++i) {
        Metrics().SetVariable("record" + std::to_string(i + 1), c.stored[i]);
    }

    profile->CheckingForRecords();

    EXPECT_EQ(StoredRecords(), c.expected);
    // The file and the cache are counted separately, as a row could be dropped from one and stay
    // in the other.
    EXPECT_EQ(Inspect().QueryRows("SELECT id FROM achievements_log").size(), c.roundsKept);
    EXPECT_EQ(Metrics().GetTableData<MetricsTypes::achievements_log>().size(), c.roundsKept);
    if (c.banner) {
        ASSERT_TRUE(BannerShown());
        // Looking the text up by key keeps the test independent of the wording and the language.
        EXPECT_EQ(bannerText->text, G::O->L10n->GetText(c.banner->record));
        EXPECT_EQ(bannerScore->text, std::to_string(c.banner->value));
    } else {
        EXPECT_FALSE(BannerShown());
        EXPECT_EQ(bannerText->text, "");
    }
}

// In BiggestBank the bank of 900 belongs to player 2 and the 800 is 90000 seconds old, which
// leaves 120 and 260: two wins and a best of 260. The three rounds kept don't beat a stored 5. For
// record3 a larger value wins, so 240 replaces a stored 100. Its durations 300, 0, 200 give 200,
// because the 0 restarts the running minimum.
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

// This is a TEST_F on a parameterised fixture, so it has no parameter and must not call GetParam.
TEST_F(RecordsTest, RecordsOnlyGrowOverSeveralChecks) {
    Begin();
    AddRound(10, 1, 300);
    AddRound(20, 1, 120);
    profile->CheckingForRecords();
    // Two wins, a best bank of 300 and two rounds played; neither round was final, so record5
    // stays 0.
    ASSERT_EQ(StoredRecords(), (Records{2, 300, 0, 0, 0, 2}));

    // A day later both rounds have dropped out of the window: the counts fall, the records stay.
    now += 86400 + 30;
    // The new round is dated from the moved clock. The earlier two are now 86440 and 86450 seconds
    // old, past the limit of 86400, so one row remains.
    AddRound(5, 2, 500);
    profile->CheckingForRecords();
    EXPECT_EQ(StoredRecords(), (Records{2, 300, 0, 0, 0, 2}));
    EXPECT_EQ(Metrics().GetTableData<MetricsTypes::achievements_log>().size(), 1u);
}

// However many rounds have gone stale, the check drops them with one statement; a check that drops
// nothing and beats no record writes nothing.
TEST_F(RecordsTest, StaleRoundsAreDroppedByOneStatementWhateverTheirNumber) {
    // Records of a million can't be beaten by these rounds, so no record is written and the
    // statements counted are those of the dropping.
    Begin();
    for (int i = 0; i < 6; ++i) {
        Metrics().SetVariable("record" + std::to_string(i + 1), 1000000);
    }
    // The first check of a run reads what it has not read before.
    profile->CheckingForRecords();
    // The counter belongs to a connection, so it has to be read from the store's own; one from
    // Inspect would count its own statements.
    const tessel::SQLiteConnection& connection = Metrics().Database();
    std::vector<int64_t> statements;
    for (int stale : {0, 3, 300}) {
        for (int i = 0; i < stale; ++i) {
            // Ages start at 86401, the first second past the limit, and each stale round is a
            // second older than the one before.
            AddRound(86401 + i, 1 + i % 4, 100);
        }
        AddRound(10, 1, 100);
        // The count is taken after the rounds are added, which keeps their inserts out of the
        // difference.
        const int64_t before = connection.StatementsRun();
        profile->CheckingForRecords();
        statements.push_back(connection.StatementsRun() - before);
    }
    EXPECT_EQ(statements, (std::vector<int64_t>{0, 1, 1}));
    // Each of the three passes adds one fresh round, and the clock doesn't move, so those three
    // stay.
    EXPECT_EQ(Inspect().QueryRows("SELECT id FROM achievements_log").size(), 3u);
    EXPECT_EQ(Metrics().GetTableData<MetricsTypes::achievements_log>().size(), 3u);
}

TEST_F(RecordsTest, UndeclaredRecordFailsTheCheckWithTheStoresMessage) {
    Begin();
    {
        // The row is deleted through a second connection, behind the store's back. The block
        // closes that connection before the check runs.
        tessel::SQLiteConnection db(folder / kMetricsFileName, tessel::SQLiteOpenMode::ReadWrite);
        db.Execute("DELETE FROM Variables WHERE name = 'record5'");
    }
    AddRound(10, 1, 300);
    try {
        profile->CheckingForRecords();
        // Reached when nothing was thrown. An exception of another type isn't caught here and
        // fails the test as well.
        FAIL() << "the check went through without record5";
    } catch (const DataManagerException& error) {
        EXPECT_STREQ(error.what(), "Variable with name 'record5' is not exists");
    }
}

// The check as a walk over the round log computes it: each row in turn, a row more than a day old
// deleted and every other counted; then the candidates against the stored records in their order.
struct Outcome {
    Records records{};
    // The name and new value of the lowest-numbered record beaten, or empty when none is.
    std::optional<std::pair<std::string, int32_t>> banner;
    // In the order of the log, which the comparisons with the file and the cache depend on.
    std::vector<int32_t> keptIds;
};

// Works on the values passed in and changes nothing in the store, so it can run before the real
// check on the same data.
Outcome WalkedCheck(const std::vector<MetricsTypes::achievements_log>& log,
                    const std::vector<int32_t>& durations, int32_t roundWins, const Records& stored,
                    int32_t now) {
    // Taken in 64 bits, so subtracting a day can't overflow.
    const int64_t limit = int64_t{now} - 86400;
    int32_t rounds = 0;
    int32_t matches = 0;
    int32_t wins = 0;
    int32_t bestPrize = 0;
    Outcome out;
    for (const auto& row : log) {
        // The comparison is strict: a round exactly 86400 seconds old is dated at the limit and
        // kept, and one of 86401 is skipped.
        if (row.date < limit) {
            continue;
        }
        out.keptIds.push_back(row.id);
        ++rounds;
        matches += row.final_round == 1 ? 1 : 0;
        if (row.player_id == 1) {
            ++wins;
            // The best starts at 0, so wins with a bank of 0 or less are counted but never set a
            // bank record.
            bestPrize = std::max(bestPrize, row.prize);
        }
    }
    int32_t shortest = 0;
    for (int32_t duration : durations) {
        // A shortest of 0 means that there is none yet, so the next duration is taken whatever its
        // size. A duration of 0 brings that state back: 300, 0, 200 goes 300, 0, 200.
        if (shortest == 0 || duration < shortest) {
            shortest = duration;
        }
    }
    // The order from 6 down to 1 decides the banner. The integer division rounds round wins down
    // to a multiple of five: 37 / 5 * 5 is 35.
    const std::array<std::pair<int, int32_t>, 6> candidates = {
        {{6, rounds}, {5, matches}, {4, roundWins / 5 * 5}, {3, shortest}, {2, bestPrize}, {1, wins}}};
    out.records = stored;
    for (const auto& [number, candidate] : candidates) {
        // An equal candidate beats nothing. The comparison is with the records as they were before
        // the check.
        if (candidate > stored[number - 1]) {
            out.records[number - 1] = candidate;
            // emplace replaces a value already there, so of several records beaten the last one
            // visited, the lowest-numbered, remains.
            out.banner.emplace("record" + std::to_string(number), candidate);
        }
    }
    return out;
}

// There are no expected values here, because WalkedCheck derives them from the same inputs.
struct WindowCase {
    const char* name;
    std::vector<Round> rounds;
    std::vector<int32_t> matchDurations;
    int32_t roundWins;
    Records stored;
};

// GoogleTest finds this overload through the type's namespace, so it must stay beside WindowCase.
void PrintTo(const WindowCase& c, std::ostream* out) {
    *out << c.name;
}

// A long day: rounds on both sides of the day's edge in no order of age, ties among the banks.
std::vector<Round> ManyRounds() {
    std::vector<Round> rounds;
    // The fixed seed makes the sequence, and so the test, the same on each run.
    uint32_t state = 7;
    for (int i = 0; i < 600; ++i) {
        // Unsigned arithmetic wraps by definition, so the overflow in this step is intended and
        // gives the same numbers on each platform.
        state = state * 1103515245u + 12345u;
        // After the shift at most 16 bits are left, so the value is never negative and the spread
        // runs from 0 to 799.
        const int32_t spread = static_cast<int32_t>(state >> 16) % 800;
        // Each third round is fresh, 0 to 799 seconds old. The others lie between 86000 and 86799,
        // on both sides of the limit: a spread of 400 is kept and 401 is dropped.
        const int32_t age = i % 3 == 0 ? spread : 86000 + spread;
        // Winners run from 1 to 4. Banks are 100 to 300 in steps of 50, since % and * bind left to
        // right, and so few values make ties certain among 600 rounds. Each seventh round is a
        // final one.
        rounds.push_back({age, 1 + static_cast<int32_t>(state >> 8) % 4, 100 + spread % 5 * 50, i % 7 == 6});
    }
    return rounds;
}

// An empty list for the stored records means six zeros. In EdgesOfTheDay the 86401 round drops out
// and the future one counts: four rounds, one final, three wins and a best of 300. In the tied
// case the candidates come to 2, 300, 450, 10, 0 and 3, equal to the records, so no banner shows.
std::vector<WindowCase> WindowCases() {
    return {
        {"EdgesOfTheDay",
         {{86399, 1, 100}, {86400, 1, 300, true}, {86401, 1, 900, true}, {0, 2, 50}, {-30, 1, 120}},
         {},
         0,
         {}},
        {"TiedBanksAndRecordsEqualToTheirCandidates",
         {{10, 1, 300}, {20, 1, 300}, {30, 3, 900}, {90000, 1, 5000}},
         {600, 450},
         12,
         {2, 300, 450, 10, 0, 3}},
        {"EveryCandidateOneAboveItsRecord",
         {{10, 1, 300}, {20, 1, 300, true}, {30, 3, 900}},
         {600, 450},
         15,
         {1, 299, 449, 10, 0, 2}},
        {"EveryRoundOlderThanADay", {{86401, 1, 500, true}, {100000, 1, 700}, {86402, 2, 10}}, {}, 3, {}},
        {"StaleRowsBetweenFreshOnes",
         {{10, 1, 100}, {90000, 1, 900}, {20, 2, 200, true}, {86401, 1, 800}, {30, 1, 150}},
         {},
         0,
         {}},
        {"WinsOfNoBankOrLess", {{10, 1, 0}, {20, 1, -50}}, {}, 0, {}},
        {"ADayOfManyRounds", ManyRounds(), {300, 0, 200}, 37, {40, 200, 0, 30, 20, 150}},
    };
}

class RecordsWindowTest : public ProfileFixture, public ::testing::WithParamInterface<WindowCase> {};

TEST_P(RecordsWindowTest, CheckGivesWhatTheWalkOverTheRoundLogGives) {
    const WindowCase& c = GetParam();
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
    // The rows are copied by value before the check, which will drop some of them from the store.
    // The ids in these copies are the ones the store assigned.
    std::vector<MetricsTypes::achievements_log> log;
    for (const auto& row : Metrics().GetTableData<MetricsTypes::achievements_log>()) {
        log.push_back(*row);
    }
    // The same now goes to both computations, so they agree on where the day begins.
    const Outcome expected = WalkedCheck(log, c.matchDurations, c.roundWins, c.stored, now);

    profile->CheckingForRecords();

    EXPECT_EQ(StoredRecords(), expected.records);
    std::vector<int32_t> inFile;
    for (const auto& row : Inspect().QueryRows("SELECT id FROM achievements_log ORDER BY id")) {
        inFile.push_back(static_cast<int32_t>(row.Integer("id")));
    }
    // The cache is read without sorting, so this also checks that dropping rows leaves the others
    // in their order.
    std::vector<int32_t> cached;
    for (const auto& row : Metrics().GetTableData<MetricsTypes::achievements_log>()) {
        cached.push_back(row->id);
    }
    EXPECT_EQ(inFile, expected.keptIds);
    EXPECT_EQ(cached, expected.keptIds);
    if (expected.banner) {
        ASSERT_TRUE(BannerShown());
        EXPECT_EQ(bannerText->text, G::O->L10n->GetText(expected.banner->first));
        EXPECT_EQ(bannerScore->text, std::to_string(expected.banner->second));
    } else {
        EXPECT_FALSE(BannerShown());
    }
}

// ValuesIn takes the cases from a function, which lets one of them use the generated rounds.
INSTANTIATE_TEST_SUITE_P(Profile, RecordsWindowTest, ::testing::ValuesIn(WindowCases()),
                         [](const ::testing::TestParamInfo<WindowCase>& info) {
                             return std::string(info.param.name);
                         });

}  // namespace
