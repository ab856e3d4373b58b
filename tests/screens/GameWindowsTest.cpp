#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "engine/ads/HouseAdsScreen.h"
#include "engine/core/Color.h"
#include "engine/input/Input.h"
#include "engine/scene/SceneManager.h"
#include "game/GameManager.h"
#include "localization/LocalizationManager.h"
#include "profile/PlayerData.h"
#include "profile/StatsWindow.h"
#include "screens/AppFixture.h"
#include "screens/AutoPlayer.h"
#include "screens/ExitConfirmationController.h"
#include "screens/GameOverController.h"
#include "screens/MainMenuController.h"
#include "screens/RoundOverController.h"
#include "ui/PopupGUI.h"

namespace {

using tessel::Object;

// The text with the spaces within each seat's part non-breaking, as the reason line keeps them.
std::string Unbroken(const std::string& text) {
    std::string kept;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const bool between = text[i] == ' ' && i > 0 && text[i - 1] == ';';
        kept += text[i] == ' ' && !between ? std::string("\xC2\xA0") : std::string(1, text[i]);
    }
    return kept;
}

// The whole application from the menu, played by the autoplay until the table reaches the moment
// a test looks at; then the test's own pointer takes over.
class GameWindowsTest : public screens_test::AppFixture {
protected:
    template <typename T>
    static T* Window() {
        return Object::FindObjectOfType<T>();
    }
    static GameManager& Table() { return *Object::FindObjectOfType<GameManager>(); }

    // Autoplays until done() holds; false when it did not within `seconds` of game time.
    template <typename Done>
    bool AutoplayUntil(Done done, double seconds = 600) {
        auto player = std::make_unique<AutoPlayer>(1000);
        engine->SetInputHook([&] { player->BeforeFrame(); });
        bool reached = RunUntil(done, seconds);
        engine->SetInputHook(nullptr);
        EXPECT_TRUE(player->error().empty()) << player->error();
        return reached;
    }

    // A saved match to resume whose balances go below 0 with the first fee, so that its first round
    // is its last.
    void SaveNearlyBrokeMatch(int seats) {
        Metrics().SetVariable("players_number", seats);
        Metrics().SetVariable("save_last_bot_id", 1);
        for (int seat = 1; seat <= 4; ++seat) {
            Metrics().SetVariable("save_p" + std::to_string(seat) + "_points", 40);
        }
    }

    int Loads(const std::string& name) const {
        int n = 0;
        for (const std::string& loaded : loads) {
            n += loaded == name ? 1 : 0;
        }
        return n;
    }

    // From now on, the scenes that load; the first call starts listening.
    void CountLoads() {
        loads.clear();
        if (!listener) {
            listener = tessel::SceneManager::sceneLoaded().AddListener(
                [this](tessel::Scene& scene, tessel::LoadSceneMode) { loads.push_back(scene.name()); });
        }
    }
    ~GameWindowsTest() override {
        if (listener) {
            tessel::SceneManager::sceneLoaded().RemoveListener(listener);
        }
    }

    // Two choices in one frame, as two presses whose actions fall due together.
    template <typename Window>
    void ChooseTwiceInAFrame(void (Window::*first)(), void (Window::*second)()) {
        Window* window = Object::FindObjectOfType<Window>();
        ASSERT_NE(window, nullptr);
        tessel::Ref<Window> target = window;
        InNextFrame([target, first, second] {
            (target.get()->*first)();
            (target.get()->*second)();
        });
    }

    std::vector<std::string> loads;
    tessel::ListenerId listener;
};

TEST_F(GameWindowsTest, RoundOverNamesTheWinnerAndItsContinuePressedTwicePaysAndDealsOnce) {
    StartToMenu();
    ASSERT_TRUE(AutoplayUntil([] { return Window<RoundOverController>() != nullptr; }));
    RunSeconds(0.5);  // the window has settled
    GameManager& table = Table();
    RoundOverController& window = *Window<RoundOverController>();
    const int winner = table.whatPlayerIsMakingTurn;
    const int bank = table.bank;
    ASSERT_GT(bank, 0);
    EXPECT_EQ(window.value->text, std::to_string(bank));
    EXPECT_EQ(window.title->text,
              table.playerNicks[static_cast<std::size_t>(winner - 1)]->text + " takes the bank!");
    const int round = table.roundNumber;
    const int roundsPlayed = Variable("rounds_played");
    const int winnerBefore = table.playerBanks[static_cast<std::size_t>(winner - 1)];

    // The second press comes once the button has cooled down, while the window still hides.
    TapOn("ContinueButton");
    RunSeconds(0.45);
    ASSERT_NE(Find("ContinueButton"), nullptr);
    EXPECT_EQ(table.playerBanks[static_cast<std::size_t>(winner - 1)], winnerBefore + bank);
    EXPECT_EQ(table.bank, 0);
    TapOn("ContinueButton");
    RunSeconds(1.5);

    EXPECT_EQ(Window<RoundOverController>(), nullptr);
    EXPECT_EQ(Variable("rounds_played"), roundsPlayed + 1);
    EXPECT_EQ(table.roundNumber, round + 1) << "dealt twice";
    EXPECT_EQ(Variable("save_p" + std::to_string(winner) + "_points"), winnerBefore + bank)
        << "saved after the payout";
}

TEST_F(GameWindowsTest, EnterPressedWhileTheRoundOverWindowComesInIsNotTakenForContinue) {
    StartToMenu();
    ASSERT_TRUE(AutoplayUntil([] { return Window<RoundOverController>() != nullptr; }));
    RoundOverController& window = *Window<RoundOverController>();
    const int round = Table().roundNumber;
    // A quick double Enter, the first in the window's first frame.
    for (double gap : {0.0, 0.12}) {
        RunSeconds(gap);
        tessel::Input::InjectKeyDown(tessel::KeyCode::Return);
    }
    RunSeconds(0.6);
    ASSERT_EQ(Window<RoundOverController>(), &window);
    EXPECT_FALSE(window.IsHiding());
    tessel::Input::InjectKeyDown(tessel::KeyCode::Return);
    RunSeconds(1.5);
    EXPECT_EQ(Window<RoundOverController>(), nullptr);
    EXPECT_EQ(Table().roundNumber, round + 1);
}

TEST_F(GameWindowsTest, EveryThirdContinuedRoundAsksForAnInterstitialAndTheHumansWinsApplause) {
    StartToMenu();
    const std::pair<int, bool> cases[] = {{1, false}, {2, true}, {4, false}, {5, true}};
    for (auto [before, advert] : cases) {
        Metrics().SetVariable("rounds_played", before);
        audio->Clear();
        ASSERT_TRUE(AutoplayUntil([] { return Window<RoundOverController>() != nullptr; }));
        RunSeconds(0.1);
        EXPECT_EQ(Played("aplo"), Table().whatPlayerIsMakingTurn == 1 ? 1 : 0)
            << "round won by seat " << Table().whatPlayerIsMakingTurn;
        log->Clear();
        Window<RoundOverController>()->OnContinue();
        // Whether the advert is ready yet is the ads agent's matter; asked it was either way. Its
        // answer comes from the service's thread, in real time.
        auto answered = [&] {
            return log->Contains("Interstitial opened") || log->Contains("Interstitial show failed");
        };
        const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(advert ? 5000 : 300);
        while (!answered() && std::chrono::steady_clock::now() < until) {
            engine->Step();
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        const bool opened = log->Contains("Interstitial opened");
        const bool asked = answered();
        EXPECT_EQ(asked, advert) << "rounds_played " << before;
        EXPECT_EQ(Variable("rounds_played"), before + 1);
        if (opened) {
            TapOn("Close");  // the advert covers the table
        }
        RunSeconds(1.5);  // the window is gone
    }
}

TEST_F(GameWindowsTest, AnAdvertOpeningOverTheRoundOverWindowDoesNotKeepTheAutoplayFromContinuing) {
    // The advert comes from the service's thread in real time, so on a fast clock it may open in
    // the moment between the autoplay's look at the window and its press, and take the press.
    StartToMenu();
    AutoPlayer player(1000);
    engine->SetInputHook([&] { player.BeforeFrame(); });
    ASSERT_TRUE(RunUntil([] { return Window<RoundOverController>() != nullptr; }, 600));
    const int round = Table().roundNumber;
    RunSeconds(0.1);
    auto* adverts = Object::FindObjectOfType<tessel::HouseAdsScreen>();
    ASSERT_NE(adverts, nullptr);
    adverts->Open(tessel::AdType::Interstitial);
    EXPECT_TRUE(RunUntil([&] { return Table().roundNumber == round + 1; }, 60)) << "never continued";
    engine->SetInputHook(nullptr);
    EXPECT_TRUE(player.error().empty()) << player.error();
}

TEST_F(GameWindowsTest, GameOverShowsTheRankingAndHidesTheFourthRowForThreeSeats) {
    StartToMenu();
    for (int seats : {3, 4}) {
        SCOPED_TRACE(std::to_string(seats) + " seats");
        SaveNearlyBrokeMatch(seats);
        audio->Clear();
        ASSERT_TRUE(AutoplayUntil([] { return Window<GameOverController>() != nullptr; }));
        RunSeconds(0.5);
        const auto& ranking = Table().playerGameDatas;
        ASSERT_EQ(static_cast<int>(ranking.size()), seats);
        // The match's only round opens no round-over window, so the applause is the ranking's.
        EXPECT_EQ(Played("aplo"), ranking[0].id == 0 ? 1 : 0);
        GameOverController& window = *Window<GameOverController>();
        EXPECT_EQ(window.title->text, "Winner - " + ranking[0].name + "!");
        EXPECT_EQ(window.grandWinnerPrize->text, std::to_string(ranking[0].balance));
        const tessel::Ref<tessel::Text> names[] = {window.player1Name, window.player2Name,
                                                   window.player3Name};
        const tessel::Ref<tessel::Text> prizes[] = {window.player1Prize, window.player2Prize,
                                                    window.player3Prize};
        for (int rank = 1; rank < seats; ++rank) {
            const auto& entry = ranking[static_cast<std::size_t>(rank)];
            EXPECT_EQ(names[rank - 1]->text, entry.name);
            EXPECT_EQ(prizes[rank - 1]->text, std::to_string(entry.balance));
            // Every seat started at 40, so the losers of the only round are below 0.
            ASSERT_LT(entry.balance, 0);
            EXPECT_EQ(prizes[rank - 1]->color, (tessel::Color{0.7882353f, 0.25882354f, 0.0f, 1.0f}));
        }
        EXPECT_EQ(window.player3Block->activeSelf(), seats == 4);
        // Every seat went below zero with the fee, the round's winner too, whom the bank then
        // lifted above it again: the window says so for each, in seat order.
        ASSERT_GT(ranking[0].balance, 0);
        const auto& below = Table().belowZero;
        ASSERT_EQ(static_cast<int>(below.size()), seats);
        EXPECT_EQ(window.reason->text, GameOverController::ReasonText(below));
        EXPECT_NE(window.reason->text.find(Unbroken(ranking[0].name + " went below zero: −")),
                  std::string::npos)
            << window.reason->text;
        // Back to the menu for the next case.
        TapOn("MenuButton");
        RunSeconds(1);
        EXPECT_EQ(ActiveScene(), "Menu");
    }
}

TEST_F(GameWindowsTest, ARecordsBannerWaitsForAWindowUnderItToGo) {
    StartToMenu();
    RunSeconds(1.0);  // the menu's own records check found nothing on a fresh profile
    PopupGUI& popups = *G::O->popupGUI;
    tessel::Animator& banner = *popups.achievmentBlock;
    ASSERT_NE(banner.GetCurrentStateName(), "AchievementAni");
    PopupController& stats = popups.ShowStatsPopup();  // as wide and tall as the screen nearly
    RunSeconds(0.5);
    popups.ShowAchievment("Shortest match", 95);
    RunSeconds(0.5);
    EXPECT_TRUE(popups.achievmentWaiting());
    EXPECT_NE(banner.GetCurrentStateName(), "AchievementAni") << "not over the window";
    stats.Hide();
    RunSeconds(1.2);
    EXPECT_FALSE(popups.achievmentWaiting());
    EXPECT_EQ(banner.GetCurrentStateName(), "AchievementAni") << "once the window is gone";
    EXPECT_EQ(popups.achievmentScore->text, "95");
}

struct ReasonCase {
    const char* name;
    tessel::SystemLanguage language;
    const char* text;
};

class GameOverReasonTest : public GameWindowsTest, public testing::WithParamInterface<ReasonCase> {};

TEST_P(GameOverReasonTest, IsWrittenInTheGamesLanguage) {
    LocalizationManager::SetDeviceLanguageOverride(GetParam().language);
    StartToMenu();
    EXPECT_EQ(GameOverController::ReasonText({{-5, "Player", 0}, {-20, "Egor", 2}}),
              Unbroken(GetParam().text));
    EXPECT_EQ(GameOverController::ReasonText({}), "") << "no line without a seat below zero";
}

INSTANTIATE_TEST_SUITE_P(Languages, GameOverReasonTest,
                         testing::Values(ReasonCase{"English", tessel::SystemLanguage::English,
                                                    "Player went below zero: −5; Egor went below zero: −20"},
                                         ReasonCase{"Russian", tessel::SystemLanguage::Russian,
                                                    "Player в минусе: −5; Egor в минусе: −20"}),
                         [](const testing::TestParamInfo<ReasonCase>& info) {
                             return std::string(info.param.name);
                         });

TEST_F(GameWindowsTest, TheGameOverWindowLoadsOnlyTheFirstChoice) {
    StartToMenu();
    auto toGameOver = [&] {
        SaveNearlyBrokeMatch(3);
        return AutoplayUntil([] { return Window<GameOverController>() != nullptr; });
    };

    ASSERT_TRUE(toGameOver());
    CountLoads();
    ChooseTwiceInAFrame(&GameOverController::OnExit, &GameOverController::OnExit);
    RunSeconds(0.5);
    EXPECT_EQ(loads, std::vector<std::string>{"Menu"});

    ASSERT_TRUE(toGameOver());
    CountLoads();
    ChooseTwiceInAFrame(&GameOverController::OnRestart, &GameOverController::OnExit);
    RunSeconds(0.5);
    EXPECT_EQ(loads, std::vector<std::string>{"Game"});
    EXPECT_EQ(ActiveScene(), "Game");
}

TEST_F(GameWindowsTest, TheExitWindowRestartsLeavesOrChangesNothing) {
    StartToMenu();
    ASSERT_TRUE(AutoplayUntil([] { return Object::FindObjectOfType<GameManager>() != nullptr; }));
    RunSeconds(1);
    // A match saved after some round, as the exit window finds it.
    const std::vector<std::pair<std::string, int>> saved = {
        {"save_last_bot_id", 2}, {"save_p1_points", 310}, {"save_p2_points", 420}, {"save_p3_points", 380},
        {"save_p4_points", 90},  {"current_game_id", 5},  {"interrupted_games", 2}};
    auto save = [&] {
        for (const auto& [name, value] : saved) {
            Metrics().SetVariable(name, value);
        }
    };
    auto open = [&] {
        TapOn("ExitButton");
        RunSeconds(0.5);
        return Window<ExitConfirmationController>();
    };

    // Cancel: the window goes, nothing is written, the table plays on.
    save();
    ASSERT_NE(open(), nullptr);
    TapOn("CancelButton");
    RunSeconds(1.5);
    EXPECT_EQ(Window<ExitConfirmationController>(), nullptr);
    EXPECT_EQ(ActiveScene(), "Game");
    for (const auto& [name, value] : saved) {
        EXPECT_EQ(Variable(name), value) << name;
    }

    // Restart, chosen twice in a frame: a new match, nothing to resume but seat 4's balance, one load.
    ASSERT_NE(open(), nullptr);
    CountLoads();
    ChooseTwiceInAFrame(&ExitConfirmationController::OnRestart, &ExitConfirmationController::OnRestart);
    EXPECT_EQ(Variable("current_game_id"), 6);
    EXPECT_EQ(Variable("save_last_bot_id"), 0);
    for (int seat = 1; seat <= 3; ++seat) {
        EXPECT_EQ(Variable("save_p" + std::to_string(seat) + "_points"), 0) << seat;
    }
    EXPECT_EQ(Variable("save_p4_points"), 90);
    EXPECT_EQ(Variable("interrupted_games"), 2);
    RunSeconds(1);
    EXPECT_EQ(loads, std::vector<std::string>{"Game"});

    // Leave, twice: one interrupted match, flagged for the menu, the saved match kept to resume.
    // The flag is left for the menu, which at a third interrupted match takes it for an advert.
    save();
    ASSERT_NE(open(), nullptr);
    CountLoads();
    ChooseTwiceInAFrame(&ExitConfirmationController::OnExit, &ExitConfirmationController::OnExit);
    EXPECT_TRUE(G::O->PlayerData->checkInterrupted);
    RunSeconds(0.5);
    EXPECT_EQ(loads, std::vector<std::string>{"Menu"});
    EXPECT_EQ(Variable("interrupted_games"), 3);
    EXPECT_FALSE(G::O->PlayerData->checkInterrupted);
    for (const auto& [name, value] : saved) {
        if (name != "interrupted_games") {
            EXPECT_EQ(Variable(name), value) << name;
        }
    }
}

}  // namespace

namespace {

TEST_F(GameWindowsTest, AMatchLeftThroughTheExitWindowResumesWithItsBotsAndBalances) {
    StartToMenu();
    // Play to the end of the first round and pay it out: the match is saved.
    ASSERT_TRUE(AutoplayUntil([] { return Window<RoundOverController>() != nullptr; }));
    RunSeconds(0.5);
    Window<RoundOverController>()->OnContinue();
    RunSeconds(2.0);
    const int bots = Variable("save_last_bot_id");
    ASSERT_NE(bots, 0);
    const int seats = Table().totalPlayersInGame;
    std::vector<int> saved;
    std::vector<std::string> names;
    for (int seat = 1; seat <= seats; ++seat) {
        saved.push_back(Variable("save_p" + std::to_string(seat) + "_points"));
        names.push_back(Table().playerNicks[static_cast<std::size_t>(seat - 1)]->text);
    }

    TapOn("ExitButton");
    RunSeconds(0.5);
    ASSERT_NE(Window<ExitConfirmationController>(), nullptr);
    InNextFrame([] { Window<ExitConfirmationController>()->OnExit(); });
    ASSERT_TRUE(RunUntil([] { return ActiveScene() == "Menu"; }, 5.0));
    RunSeconds(0.6);

    // The table as it is set up, before its first deal takes the fees.
    std::vector<int> resumed;
    int resumedBots = 0;
    const auto listener =
        tessel::SceneManager::sceneLoaded().AddListener([&](tessel::Scene& scene, tessel::LoadSceneMode) {
            if (auto* table = Object::FindObjectOfType<GameManager>();
                scene.name() == "Game" && table != nullptr) {
                resumed = table->playerBanks;
                resumedBots = table->botsID;
            }
        });
    Object::FindObjectOfType<MainMenuController>()->StartGame();
    ASSERT_TRUE(RunUntil([] { return Object::FindObjectOfType<GameManager>() != nullptr; }, 10.0));
    tessel::SceneManager::sceneLoaded().RemoveListener(listener);
    EXPECT_EQ(resumedBots, bots);
    EXPECT_EQ(resumed, saved);
    for (int seat = 2; seat <= seats; ++seat) {
        EXPECT_EQ(Table().playerNicks[static_cast<std::size_t>(seat - 1)]->text,
                  names[static_cast<std::size_t>(seat - 1)])
            << "seat " << seat;
    }
}

}  // namespace
