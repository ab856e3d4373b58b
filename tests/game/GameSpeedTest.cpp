/*
 * Plays a seeded match at both speeds through the real game loop and checks that speed changes
 * only the timing, then checks reading and writing the setting itself. The table tests write the
 * speed before loading the game, step the engine and observe cards, balances and clock. The
 * settings tests need no table: they point the persistent data path at a temporary folder and work
 * on its settings.json.
 */
#include <fstream>
#include <string>
#include <vector>

#include "engine/platform/SettingsFile.h"
#include "game/GameSpeed.h"
#include "game/TableFixture.h"

namespace table_test {
namespace {

class GameSpeedTest : public TableFixture {
protected:
    struct Round {
        std::vector<std::string> laid;  // "seat:card" in the order the cards were laid
        std::vector<int32_t> balances;
        int32_t winner = 0;
        double seconds = 0;  // game time from the deal to the round's end
    };

    // Plays the first round of a seeded match, the human laying its first playable card whenever it
    // may, and records what happened.
    Round PlayFirstRound(GameSpeed speed) {
        // EXPECT rather than ASSERT, because GoogleTest's fatal assertions can't be used in a
        // function that returns a value.
        EXPECT_TRUE(GameSpeeds::Write(speed));
        // A fresh match each time, not the resumption of the one before.
        Set("save_last_bot_id", 0);
        // A "ROUND ENDED" left from an earlier call would end the loop below before its first
        // step.
        log->Clear();
        // The same seed on each call gives both speeds the same deal to play; the call also sets
        // dealtAt, which the duration is measured from.
        StartGame(7);
        Round round;
        std::vector<bool> seen(manager->cardControllers.size(), false);
        // Bounds the loop at 120 s of game time, so a round that never ends can't hang the test.
        const double until = tessel::Time::timeAsDouble() + 120.0;
        while (!log->Contains("ROUND ENDED") && !log->Contains("GAME ENDED") &&
               tessel::Time::timeAsDouble() < until) {
            if (const auto playable = manager->KeyboardPlayableCards(); !playable.empty()) {
                playable.front()->LayFromHand();
            }
            engine->Step();
            for (std::size_t i = 0; i < seen.size(); ++i) {
                const CardController& card = *manager->cardControllers[i];
                // The flag records a card once, in the first frame that finds it on the table: 1-7
                // laid by seat 1 becomes "1:1-7".
                if (!seen[i] && card.status == Status::onTable) {
                    seen[i] = true;
                    round.laid.push_back(std::to_string(card.player) + ":" +
                                         TableModel::CardName(card.suit, card.value));
                }
            }
        }
        round.seconds = tessel::Time::timeAsDouble() - dealtAt;
        round.balances = manager->playerBanks;
        round.winner = manager->whatPlayerIsMakingTurn;
        return round;
    }
};

TEST_F(GameSpeedTest, AFastRoundIsTheSameRoundInHalfTheTime) {
    const Round normal = PlayFirstRound(GameSpeed::Normal);
    // Keeps the comparisons below from passing on two rounds in which hardly anything was laid.
    ASSERT_GT(normal.laid.size(), 10u);
    const Round fast = PlayFirstRound(GameSpeed::Fast);
    EXPECT_EQ(fast.laid, normal.laid);
    EXPECT_EQ(fast.balances, normal.balances);
    EXPECT_EQ(fast.winner, normal.winner);
    // Every wait and flight is halved; frames round each of them up a little.
    EXPECT_LT(fast.seconds, 0.6 * normal.seconds);
    // With the bound above, a normal round of 40 s needs a fast one between 16 s and 24 s.
    EXPECT_GT(fast.seconds, 0.4 * normal.seconds);
}

TEST_F(GameSpeedTest, TheTablesFlightAndTurnWaitFollowTheSpeed) {
    GameSpeeds::Write(GameSpeed::Fast);
    StartGame();
    EXPECT_FLOAT_EQ(manager->speed, GameSpeeds::kFastFactor);
    Arrange({{"1-7", 1}, {"1-6", 1}, {"2-6", 2}, {"3-6", 3}}, 1);
    CardController& card = Card("1-7");
    ASSERT_TRUE(card.LayFromHand());
    // Just past the fast flight, while one at normal speed, 0.3 s long, would still be in the air.
    Seconds(0.17);
    EXPECT_FALSE(manager->isAnimated) << "the 0.15 s flight is over";
    EXPECT_EQ(manager->whatPlayerIsMakingTurn, 2);
    EXPECT_EQ(Card("2-6").status, Status::onHands) << "the bot waits a quarter second";
    // Now 0.44 s after the lay, past the 0.15 s flight plus the 0.25 s wait, 0.40 s together.
    Seconds(0.27);
    EXPECT_EQ(Card("2-6").status, Status::onTable);
}

struct ReadCase {
    const char* name;
    const char* file;  // nullptr: no settings file
    GameSpeed expected;
    bool warned;
};

// GoogleTest finds this by argument-dependent lookup and prints the case's name instead of its raw
// bytes.
void PrintTo(const ReadCase& c, std::ostream* out) {
    *out << c.name;
}

class GameSpeedReadTest : public ::testing::TestWithParam<ReadCase> {};

TEST_P(GameSpeedReadTest, TheSettingIsReadFromTheSettingsFile) {
    const ReadCase& c = GetParam();
    testing_support::TempFolder folder;
    tessel::Application::SetPersistentDataPath(folder.path());
    if (c.file != nullptr) {
        // The temporary stream closes at the end of the statement, so the text is in the file
        // before Read opens it.
        std::ofstream(folder / "settings.json") << c.file;
    }
    auto capture = std::make_shared<tessel::CaptureSink>();
    tessel::Debug::AddSink(capture);
    EXPECT_EQ(GameSpeeds::Read(), c.expected);
    tessel::Debug::RemoveSink(capture);
    tessel::Application::SetPersistentDataPath("");
    EXPECT_EQ(capture->Contains("game_speed"), c.warned);
}

INSTANTIATE_TEST_SUITE_P(
    Files, GameSpeedReadTest,
    ::testing::Values(ReadCase{"no_file", nullptr, GameSpeed::Normal, false},
                      ReadCase{"not_set", R"({"backend": "http://h/"})", GameSpeed::Normal, false},
                      ReadCase{"normal", R"({"game_speed": "normal"})", GameSpeed::Normal, false},
                      ReadCase{"fast", R"({"game_speed": "fast"})", GameSpeed::Fast, false},
                      ReadCase{"unknown_name", R"({"game_speed": "turbo"})", GameSpeed::Normal, true},
                      ReadCase{"a_number", R"({"game_speed": 2})", GameSpeed::Normal, true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(GameSpeedWriteTest, AWrittenSpeedReadsBackAndKeepsTheOtherSettings) {
    testing_support::TempFolder folder;
    tessel::Application::SetPersistentDataPath(folder.path());
    std::ofstream(folder / "settings.json") << R"({"backend": "http://h/"})";
    // Normal comes second because it is also the result for an unset speed: reading it after Fast
    // shows that the stored value was replaced.
    for (GameSpeed speed : {GameSpeed::Fast, GameSpeed::Normal}) {
        ASSERT_TRUE(GameSpeeds::Write(speed));
        EXPECT_EQ(GameSpeeds::Read(), speed);
    }
    EXPECT_EQ(tessel::SettingsFile::InConfigFolder().Get("backend"), "http://h/");
    tessel::Application::SetPersistentDataPath("");
}

}  // namespace
}  // namespace table_test
