/*
 * Checks the statistics window on two levels: its static text helpers directly, and the popup as
 * it looks after stored data has been shown. The window tests put matches or summary variables
 * into the metrics store first, then open the popup and let some frames run, and only then read
 * the rows and labels. Row order, colours, icons and texts are compared with what was stored, and
 * the store is also checked for being left unchanged.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <memory>
#include <string>
#include <vector>

#include "data/MetricsTypes/game_results.h"
#include "engine/ui/Image.h"
#include "profile/StatItem.h"
#include "profile/StatsWindow.h"
#include "screens/InfoWindowsFixture.h"

namespace {

using MetricsTypes::game_results;

class StatsWindowTest : public screens_test::InfoWindowsFixture {
protected:
    // A stored match; `rounds` tells the rows apart.
    void AddMatch(int32_t rounds, int32_t money, int32_t isWin, int32_t duration = 125) {
        auto row = std::make_shared<game_results>();
        row->rounds = rounds;
        row->money = money;
        row->is_win = isWin;
        row->duration = duration;
        // One day per round, so a higher `rounds` is also a newer match: round 4 is stamped three
        // days after round 1. This lets the tests read the sort order from the rounds label.
        row->datetime = std::to_string(1'700'000'000 + rounds * 86'400);
        Metrics().AddRowData(row);
    }

    StatsWindow& Open() {
        // Matches must be stored before this call; the short run of frames then lets the window
        // fill its container.
        StatsWindow& window = factory->ShowStatsPopup();
        RunSeconds(0.1);
        return window;
    }

    // The rows in child order, which the tests take as the display order. The pointers are
    // borrowed from the container's children, so they hold only while those rows exist.
    static std::vector<StatItem*> Rows(StatsWindow& window) {
        std::vector<StatItem*> rows;
        for (int i = 0; i < window.statsContainer->childCount(); ++i) {
            rows.push_back(window.statsContainer->GetChild(i).gameObject().GetComponent<StatItem>());
        }
        return rows;
    }
};

TEST(StatsWindowTextTest, TimeHasTwoDigitSecondsAndDatesFollowTheLanguage) {
    struct Case {
        int32_t seconds;
        const char* text;
    };
    // Minutes are not rolled into hours: 3601 = 60 * 60 + 1 gives "60:01". Only the seconds are
    // padded, so 125 gives "2:05".
    for (const Case& c : {Case{125, "2:05"}, Case{600, "10:00"}, Case{59, "0:59"}, Case{0, "0:00"},
                          Case{3601, "60:01"}, Case{70, "1:10"}}) {
        EXPECT_EQ(StatsWindow::DurationText(c.seconds), c.text) << c.seconds;
    }

    // Whatever the process's locale (often the C one): the game's language writes the date.
    const char* zone = std::getenv("TZ");
    // Copied before setenv, which may invalidate the pointer getenv returned. The pointer itself
    // is later compared with null only, to tell an unset TZ from an empty one.
    const std::string savedZone = zone != nullptr ? zone : "";
    ::setenv("TZ", "UTC", 1);
    ::tzset();
    struct DateCase {
        const char* seconds;
        tessel::SystemLanguage language;
        const char* text;
    };
    // The first stamp is 22:13:20 UTC on 14 November 2023, so a zone two hours ahead would already
    // show the 15th; hence the fixed TZ. The second is ten days earlier and checks that a
    // one-digit day keeps its leading zero. Text that is no number gives an empty date.
    for (const DateCase& c : {DateCase{"1700000000", tessel::SystemLanguage::Russian, "14.11.23"},
                              DateCase{"1700000000", tessel::SystemLanguage::English, "11/14/23"},
                              DateCase{"1699136000", tessel::SystemLanguage::Russian, "04.11.23"},
                              DateCase{"1699136000", tessel::SystemLanguage::English, "11/04/23"},
                              DateCase{"not a time", tessel::SystemLanguage::Russian, ""},
                              DateCase{"", tessel::SystemLanguage::English, ""}}) {
        EXPECT_EQ(StatsWindow::DateText(c.seconds, c.language), c.text) << c.seconds;
    }
    // The environment belongs to the whole process, so the zone is put back for the tests that run
    // after this one.
    if (zone != nullptr) {
        ::setenv("TZ", savedZone.c_str(), 1);
    } else {
        ::unsetenv("TZ");
    }
    ::tzset();
}

TEST_F(StatsWindowTest, RowsAreColouredByOutcomeNewestFirst) {
    Start();
    AddMatch(1, 300, 1, 600);  // won
    AddMatch(2, 0, 0, 59);     // lost with nothing left
    AddMatch(3, -40, 0);       // lost in debt
    AddMatch(4, 120, 0);       // lost with coins left
    StatsWindow& window = Open();
    const std::vector<StatItem*> rows = Rows(window);
    ASSERT_EQ(rows.size(), 4u);

    // A loss splits by the money left: zero or less is Lose, anything above is Neutral. So 0 and
    // -40 are Lose, while 120 is Neutral although the match was not won.
    enum class Outcome { Win, Lose, Neutral };
    struct Expected {
        const char* rounds;
        const char* time;
        const char* score;
        Outcome outcome;
    };
    const Expected expected[] = {
        {"4", "2:05", "120 <sprite=\"IconMoney\" index=0>", Outcome::Neutral},
        {"3", "2:05", "-40 <sprite=\"IconMoney\" index=0>", Outcome::Lose},
        {"2", "0:59", "0 <sprite=\"IconMoney\" index=0>", Outcome::Lose},
        {"1", "10:00", "300 <sprite=\"IconMoney\" index=0>", Outcome::Win},
    };
    // What the template gives a row before it is filled.
    StatItem& blank = *tessel::Instantiate(window.statsItemPrefab).GetComponent<StatItem>();
    // Read from a fresh, unfilled copy, because filling a row may overwrite these colours. The
    // copy is made without the container as parent, and `rows` was collected earlier, so it is not
    // counted as a match.
    const tessel::Color blankBackground = blank.GetComponent<tessel::Image>()->color;
    const tessel::Color blankScore = blank.valueScore->color;

    for (std::size_t i = 0; i < rows.size(); ++i) {
        const StatItem& row = *rows[i];
        const Expected& e = expected[i];
        SCOPED_TRACE(e.rounds);
        EXPECT_EQ(row.valueRounds->text, e.rounds);
        EXPECT_EQ(row.valueTime->text, e.time);
        EXPECT_EQ(row.valueScore->text, e.score);
        // TZ is not fixed here, so the exact date could vary by machine; the row's date only has
        // to be present.
        EXPECT_FALSE(row.valueDate->text.empty());
        const tessel::Color text = e.outcome == Outcome::Win    ? row.colorWin
                                   : e.outcome == Outcome::Lose ? row.colorLose
                                                                : row.colorNeutral;
        for (const tessel::Text* label : {row.valueDate.get(), row.valueRounds.get(), row.valueTime.get()}) {
            EXPECT_EQ(label->color, text);
        }
        // A neutral row keeps the template's background, though its labels do get a colour of
        // their own.
        const tessel::Color background = e.outcome == Outcome::Win    ? row.bgColorWin
                                         : e.outcome == Outcome::Lose ? row.bgColorLose
                                                                      : blankBackground;
        EXPECT_EQ(row.GetComponent<tessel::Image>()->color, background);
        // The score departs from the template for Lose alone; a win keeps the template's score
        // colour too.
        EXPECT_EQ(row.valueScore->color, e.outcome == Outcome::Lose ? row.pointsColorLose : blankScore);
        EXPECT_EQ(row.iconWin->activeSelf(), e.outcome == Outcome::Win);
        EXPECT_EQ(row.iconlose->activeSelf(), e.outcome == Outcome::Lose);
    }
    // Newer matches have later dates: the rows' dates differ.
    EXPECT_NE(rows[0]->valueDate->text, rows[3]->valueDate->text);
}

TEST_F(StatsWindowTest, AFullHistoryShowsEveryMatchNewestFirstAndLeavesTheStoreAsItWas) {
    Start();
    for (int32_t i = 1; i <= 21; ++i) {
        AddMatch(i, 10 * i, i % 3 == 0 ? 1 : 0);
    }
    // Held as a separate value, so that sorting or reversing the stored table in place to show the
    // newest first would make the final comparison fail.
    const auto before = Metrics().GetTableData<game_results>();
    StatsWindow& window = Open();
    const std::vector<StatItem*> rows = Rows(window);
    ASSERT_EQ(rows.size(), 21u);
    for (std::size_t i = 0; i < rows.size(); ++i) {
        // Row 0 must be round 21 and row 20 round 1; the size check above keeps the unsigned
        // subtraction from wrapping.
        EXPECT_EQ(rows[i]->valueRounds->text, std::to_string(21 - i));
    }
    EXPECT_EQ(Metrics().GetTableData<game_results>(), before);
}

TEST_F(StatsWindowTest, TotalsShowWithAnEmptyHistoryAndOldRowsAreReplaced) {
    Start();
    Metrics().SetVariable("summary_wins", 7);
    Metrics().SetVariable("summary_money", 1250);
    Metrics().SetVariable("summary_games", 12);
    Metrics().SetVariable("summary_rounds", 96);
    // Opened without Open(), which would run the frames at once: the stray row has to be in the
    // container before the window fills it.
    StatsWindow& window = factory->ShowStatsPopup();
    // A row left in the container by the template is not one of the matches.
    tessel::Instantiate(window.statsItemPrefab, window.statsContainer.get());
    RunSeconds(0.1);
    // No match was stored, so even the stray row must be gone. The totals below still show 12
    // games, since they come from the summary variables and not from counting rows.
    EXPECT_EQ(window.statsContainer->childCount(), 0);
    EXPECT_EQ(window.totalWinsValue->text, "7");
    EXPECT_EQ(window.totalEarnedValue->text, "1250 <sprite=\"IconMoney\" index=0>");
    EXPECT_EQ(window.totalGamesValue->text, "12");
    EXPECT_EQ(window.totalRoundsValue->text, "96");
}

}  // namespace
