/*
 * Loads the table from saved settings and checks what it makes of them: seats, balances, bot names
 * and bot strengths. A saved bot row of 0 stands for a new match; otherwise the match is resumed
 * and its own saved values win over the current settings. The case tables write their settings and
 * load the table again for each case. Other tests cover the dealt hand on the screen, the saving
 * of strengths, a huge match number and the text form of strengths.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <optional>
#include <string>
#include <vector>

#include "TableFixture.h"
#include "data/L10nTypes/Bot_groups.h"
#include "game/BotLevel.h"
#include "localization/LocalizationManager.h"

namespace table_test {
namespace {

class TableSetUp : public TableFixture {
protected:
    std::vector<std::string> BotRow(int32_t row) {
        const auto names = nlohmann::json::parse(G::O->L10n->GetText<L10nTypes::Bot_groups>(row));
        return {names[0].get<std::string>(), names[1].get<std::string>(), names[2].get<std::string>()};
    }
    std::vector<std::string> ShownNames() {
        std::vector<std::string> names;
        for (const auto& label : manager->playerNicks) {
            names.push_back(label->text);
        }
        return names;
    }
};

// Saved balances are ignored in a new match: the first two cases save 11 to 44 and expect 400 a
// seat. A null `warning` leaves the log unchecked.
struct SetUpCase {
    const char* what;
    float playersNumber;
    float savedBotRow;
    std::vector<float> savedBalances;  // seats 1 to 4
    int32_t seats;
    std::vector<int32_t> balances;
    std::optional<int32_t> namesFromRow;  // the row the bots are named from, when it is known
    const char* warning;
    float savedSeats = 0;  // of the saved match; 0 for a match saved before seats were kept
};

// For a resumed match the saved seat count beats the menu's, which counts where none was saved.
// The impossible count 7 falls back to 3 seats. Row 999 costs the match its bot names only: the
// balances are still resumed and an existing row is taken instead.
TEST_F(TableSetUp, SeatsBalancesAndBotNamesOfNewResumedAndDamagedMatches) {
    const std::vector<SetUpCase> cases{
        {"a new match of three", 3, 0, {11, 22, 33, 44}, 3, {400, 400, 400}, std::nullopt, nullptr},
        {"a new match of four", 4, 0, {11, 22, 33, 44}, 4, {400, 400, 400, 400}, std::nullopt, nullptr},
        {"a match saved before seats were kept, resumed with four seats",
         4,
         5,
         {120, 80, 300, 55},
         4,
         {120, 80, 300, 55},
         5,
         nullptr},
        {"a resumed match of three", 3, 5, {120, -20, 300, 55}, 3, {120, -20, 300}, 5, nullptr},
        {"a match of three resumed after the menu chose four",
         4,
         5,
         {120, 80, 300, 55},
         3,
         {120, 80, 300},
         5,
         nullptr,
         3},
        {"a match of four resumed after the menu chose three",
         3,
         5,
         {120, 80, 300, 55},
         4,
         {120, 80, 300, 55},
         5,
         nullptr,
         4},
        {"a damaged seat count", 7, 0, {0, 0, 0, 0}, 3, {400, 400, 400}, std::nullopt, "players_number 7"},
        {"a saved bot row that is not there",
         4,
         999,
         {120, 80, 300, 55},
         4,
         {120, 80, 300, 55},
         std::nullopt,
         "Bot_groups has no row 999"},
    };
    for (const SetUpCase& c : cases) {
        SCOPED_TRACE(c.what);
        Set("players_number", c.playersNumber);
        Set("save_last_bot_id", c.savedBotRow);
        Set("save_players_number", c.savedSeats);
        for (int seat = 1; seat <= 4; ++seat) {
            Set("save_p" + std::to_string(seat) + "_points",
                c.savedBalances[static_cast<std::size_t>(seat - 1)]);
        }
        // A warning from the case before would otherwise satisfy this case's check.
        log->Clear();
        LoadGame();

        EXPECT_EQ(manager->totalPlayersInGame, c.seats);
        EXPECT_EQ(manager->playerBanks, c.balances);
        // Stops here on a mismatch, as the lists below are indexed by seat.
        ASSERT_EQ(manager->playerNicks.size(), static_cast<std::size_t>(c.seats));
        for (int32_t seat = 1; seat <= c.seats; ++seat) {
            EXPECT_EQ(manager->playerBalances[static_cast<std::size_t>(seat - 1)]->text,
                      std::to_string(c.balances[static_cast<std::size_t>(seat - 1)]));
        }
        EXPECT_EQ(manager->playerNicks[0]->text, "Player");
        // With three seats the top place stays empty and seat 3 sits in the fourth place.
        EXPECT_EQ(manager->player3->gameObject().activeSelf(), c.seats == 4);
        // These lines read as conditions: the first binds for four seats, the next two for three,
        // where the third entry of the lists is the fourth place on the screen.
        EXPECT_TRUE(manager->playerNicks[2] == manager->player3Nickname || c.seats == 3);
        EXPECT_TRUE(manager->playerNicks[2] == manager->player4Nickname || c.seats == 4);
        EXPECT_TRUE(manager->playerCardGroups[2] == manager->player4CardGroup || c.seats == 4);

        const int32_t rows = G::O->L10n->GetRowsNumber<L10nTypes::Bot_groups>();
        EXPECT_GE(manager->botsID, 1);
        EXPECT_LE(manager->botsID, rows);
        // When the table picks the row itself the test can't know it beforehand, so the names are
        // compared with the row the manager reports, after its range is checked.
        const std::vector<std::string> row = BotRow(c.namesFromRow.value_or(manager->botsID));
        // With three seats the second bot takes the row's last name, as it sits in the fourth
        // place; the middle name stays unused.
        std::vector<std::string> expected{"Player", row[0], c.seats == 4 ? row[1] : row[2]};
        if (c.seats == 4) {
            expected.push_back(row[2]);
        }
        EXPECT_EQ(ShownNames(), expected);
        if (c.namesFromRow) {
            EXPECT_EQ(manager->botsID, *c.namesFromRow);
        }
        if (c.warning != nullptr) {
            EXPECT_TRUE(log->Contains(c.warning)) << c.warning;
        }
    }
}

TEST_F(TableSetUp, TheDealGivesEverySeatItsShareAndSortsTheHumansHand) {
    Set("players_number", 4);
    StartGame(3);
    Frames(1);  // the separators of the first sorting go at the end of the frame
    for (int32_t seat = 1; seat <= 4; ++seat) {
        const tessel::Transform& group = *manager->playerCardGroups[static_cast<std::size_t>(seat - 1)];
        int cards = 0;
        for (int i = 0; i < group.childCount(); ++i) {
            // Separators can be children of the group too and have no card component, so the null
            // test keeps them out of the count. 36 cards over 4 seats make 9.
            auto* card = group.GetChild(i).gameObject().GetComponent<CardController>();
            cards += card != nullptr && card->player == seat && card->status == Status::onHands ? 1 : 0;
        }
        EXPECT_EQ(cards, 9) << "seat " << seat;
    }

    // The hand container: suits ascending, values ascending within a suit, a separator only
    // between two suits.
    tessel::Transform& hand = *manager->playerCardGroups[0];
    std::string shown;
    int previousSuit = 0;
    int previousValue = 0;
    // Starting as if a separator had just passed lets the first card in without one and makes a
    // leading separator fail. An empty hand would leave this set and fail the last check.
    bool previousWasSeparator = true;
    for (int i = 0; i < hand.childCount(); ++i) {
        tessel::Object& child = hand.GetChild(i).gameObject();
        if (child.tag == "Separator") {
            EXPECT_FALSE(previousWasSeparator) << "no separator first or twice";
            previousWasSeparator = true;
            continue;
        }
        auto* card = child.GetComponent<CardController>();
        ASSERT_NE(card, nullptr);
        if (card->suit != previousSuit) {
            EXPECT_GT(card->suit, previousSuit);
            EXPECT_TRUE(previousWasSeparator) << "a separator between suits";
        } else {
            EXPECT_GT(card->value, previousValue);
            EXPECT_FALSE(previousWasSeparator) << "no separator inside a suit";
        }
        previousSuit = card->suit;
        previousValue = card->value;
        previousWasSeparator = false;
        EXPECT_EQ(card->player, 1);
        EXPECT_EQ(card->image->sprite, card->front);
    }
    EXPECT_FALSE(previousWasSeparator) << "no separator last";
}

}  // namespace
}  // namespace table_test

namespace table_test {
namespace {

class TableBotLevels : public TableFixture {};

// `levels` starts with seat 1, the human, who stays at normal here; `label` leaves that seat out
// and names equal strengths once, so two hard bots read "Bots: hard".
struct LevelsCase {
    const char* what;
    int32_t savedBotRow;
    std::string botLevel;
    std::string savedLevels;
    std::vector<BotLevel> levels;
    std::string label;
};

// A new match takes the setting even when old strengths are still saved. A resumed one turns to
// the setting if its saved text is empty.
TEST_F(TableBotLevels, ANewMatchTakesTheSettingAndAResumedOneKeepsItsOwn) {
    const std::vector<LevelsCase> cases{
        {"new match: every bot at the setting",
         0,
         "hard",
         "easy,easy,easy",
         {BotLevel::normal, BotLevel::hard, BotLevel::hard},
         "Bots: hard"},
        {"resumed match: the strengths it was started with",
         2,
         "hard",
         "normal,easy,hard",
         {BotLevel::normal, BotLevel::easy, BotLevel::hard},
         "Bots: easy, hard"},
        {"resumed match saved before strengths were kept",
         2,
         "easy",
         "",
         {BotLevel::normal, BotLevel::easy, BotLevel::easy},
         "Bots: easy"},
        {"an unknown setting plays the six steps",
         0,
         "expert",
         "",
         {BotLevel::normal, BotLevel::normal, BotLevel::normal},
         "Bots: normal"},
    };
    for (const LevelsCase& c : cases) {
        SCOPED_TRACE(c.what);
        Set("players_number", 3);
        Set("save_last_bot_id", static_cast<float>(c.savedBotRow));
        Metrics().SetVariable("bot_level", c.botLevel);
        Metrics().SetVariable("save_bot_level", c.savedLevels);
        LoadGame();

        EXPECT_EQ(manager->seatLevels, c.levels);
        ASSERT_TRUE(manager->botLevelLabel);
        EXPECT_EQ(manager->botLevelLabel->text, c.label);
    }
}

TEST_F(TableBotLevels, TheEndOfARoundSavesTheStrengthsWithTheMatch) {
    Set("players_number", 4);
    Set("save_last_bot_id", 0);
    Metrics().SetVariable("bot_level", std::string("easy"));
    LoadGame();
    // These strengths differ from the setting "easy", so the saved text must have come from the
    // seats.
    manager->seatLevels = {BotLevel::normal, BotLevel::hard, BotLevel::easy, BotLevel::hard};
    manager->whatPlayerIsMakingTurn = 2;
    // The round's end is reached by a direct call with seat 2 at turn; no round is played.
    manager->CheckForEndGame();
    EXPECT_EQ(Metrics().GetVariable("save_bot_level").text, "normal,hard,easy,hard");
    EXPECT_EQ(Get("save_players_number"), 4);
}

// The match number is read as an integer held at the top of the range, never wrapped below zero.
TEST_F(TableSetUp, AMatchNumberAtTheTopOfTheRangeStaysThere) {
    Set("current_game_id", 2147483647.0f);
    StartGame();
    // 2147483647 has no exact float: the literal above becomes 2147483648, one past the largest
    // int32_t, so a plain cast would be out of range.
    EXPECT_EQ(manager->gameID, 2147483647);
}

// A lone name is for the bots and leaves seat 1 at normal, while a list starts with seat 1. Names
// beyond the seat count are dropped; missing, empty or unknown ones become normal, so
// "easy,,bogus" gives easy, normal, normal.
TEST(SeatLevelsSetting, OneNameForTheBotsOrOnePerSeat) {
    using L = BotLevel;
    const struct {
        const char* setting;
        int32_t seats;
        std::vector<BotLevel> levels;
    } cases[] = {
        {"normal", 3, {L::normal, L::normal, L::normal}},
        {"easy", 4, {L::normal, L::easy, L::easy, L::easy}},
        {"hard,easy,normal,hard", 4, {L::hard, L::easy, L::normal, L::hard}},
        {"hard,easy,normal,hard", 3, {L::hard, L::easy, L::normal}},
        {"easy,hard", 4, {L::easy, L::hard, L::normal, L::normal}},
        {"easy,,bogus", 3, {L::easy, L::normal, L::normal}},
        {"", 3, {L::normal, L::normal, L::normal}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(SeatLevels(c.setting, c.seats), c.levels) << c.setting;
    }
    EXPECT_EQ(SeatLevelsSetting({L::hard, L::easy, L::normal}), "hard,easy,normal");
    // Writing and reading back must return the same strengths, or a resumed match would change its
    // bots.
    EXPECT_EQ(SeatLevels(SeatLevelsSetting({L::easy, L::hard, L::hard, L::normal}), 4),
              (std::vector<BotLevel>{L::easy, L::hard, L::hard, L::normal}));
}

}  // namespace
}  // namespace table_test
