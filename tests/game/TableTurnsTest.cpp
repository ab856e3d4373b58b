/*
 * Plays rounds on the running table scene and checks turns, money, panels and saved results at
 * chosen moments of game time. A typical test starts a game, hands the first card, 1-9, to a known
 * seat and lets the fees pass; many then arrange a late position and call NextPlayerTurn to let
 * the seats play on. The fees leave the balances at 0.1 s after the deal and reach the bank at 0.6
 * s, and no seat is at turn before that. Seat numbers start at 1, the manager's lists at 0.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "TableFixture.h"
#include "data/MetricsTypes/achievements_log.h"
#include "data/MetricsTypes/game_results.h"
#include "engine/anim/Animator.h"
#include "engine/core/Color.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "scenes/TableArt.h"
#include "ui/KeyboardNavigator.h"
#include "ui/PopupController.h"
#include "ui/PopupGUI.h"

namespace table_test {
namespace {

// Compared for exact equality with the labels' colours, so these digits must match the table's
// own. Red marks a balance below 0.
const tessel::Color kRed{0.7529412f, 0.12941177f, 0.0f, 1.0f};
const tessel::Color kOrange{0.9254902f, 0.57254905f, 0.0f, 1.0f};

class TableTurns : public TableFixture {};

TEST_F(TableTurns, ABotHoldingTheFirstCardLaysItOnceTheFeesArePaid) {
    StartGame();
    Give("1-9", 2);
    CardController& first = Card("1-9");

    // The two samples, 0.56 and 0.64, lie on either side of the 0.6 s that the fees take, so a
    // first card laid clearly early or late fails.
    RunToAfterDeal(0.56);
    EXPECT_EQ(first.status, Status::onHands) << "the fees take 0.1 s and 0.5 s";
    EXPECT_EQ(manager->whatPlayerIsMakingTurn, 0);
    RunToAfterDeal(0.64);
    EXPECT_EQ(first.status, Status::onTable);
    EXPECT_EQ(manager->whatPlayerIsMakingTurn, 2);
    EXPECT_EQ(manager->requiredTurnSuit, 0);
    EXPECT_EQ(manager->players[1]->alpha, 1.0f);
    EXPECT_EQ(manager->players[0]->alpha, 0.4f);
    EXPECT_FALSE(manager->yourTurn->activeSelf());
}

TEST_F(TableTurns, TheHumanHoldingTheFirstCardMayLayOnlyThatCardAndTheTableWaits) {
    StartGame();
    Give("1-9", 1);
    // A second nine would be playable too, and show white, if the first card were not required. At
    // 3 s the fees are long paid, so a table that did not wait for the human would have laid cards
    // by now.
    Give("2-9", 1);
    RunToAfterDeal(3.0);

    EXPECT_EQ(manager->whatPlayerIsMakingTurn, 1);
    EXPECT_TRUE(manager->yourTurn->activeSelf());
    for (std::size_t i : manager->Model().Hand(1)) {
        const CardController& card = *manager->cardControllers[i];
        const bool first = card.suit == 1 && card.value == 4;
        EXPECT_EQ(card.image->color == tessel::Color::white(), first)
            << TableModel::CardName(card.suit, card.value) << ": only the first card shows playable";
    }
    EXPECT_EQ(Card("1-9").status, Status::onHands);
    for (const auto& card : manager->cardControllers) {
        EXPECT_NE(card->status, Status::onTable) << "nobody lays before the human";
    }
}

// A seat panel's picture follows the turn: the plain one before the first turn, then the active
// one for the seat at turn and the dimmed one for the others.
TEST_F(TableTurns, SeatPanelsShowTheSeatAtTurn) {
    StartGame();
    Give("1-9", 2);
    const auto pictures = [this] {
        std::vector<std::shared_ptr<tessel::Sprite>> out;
        for (const auto& panel : manager->players) {
            out.push_back(panel->GetComponent<tessel::Image>()->sprite);
        }
        return out;
    };
    RunToAfterDeal(0.3);
    const auto plain = TableArt("Seat");
    // The pictures are compared as pointers, and a missing one would equal another missing one;
    // this keeps such a match from passing.
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(pictures(), (std::vector{plain, plain, plain}));
    // 0.3 s falls within the fees, with no seat at turn; 0.7 s is past them and seat 2 has laid
    // the first card.
    RunToAfterDeal(0.7);
    const auto active = TableArt("SeatActive");
    const auto dimmed = TableArt("SeatDimmed");
    EXPECT_EQ(pictures(), (std::vector{dimmed, active, dimmed}));
}

// "Your turn" is not shown through a window, nor once the human has laid its last card.
TEST_F(TableTurns, YourTurnHidesUnderAWindowAndWhenTheRoundIsOver) {
    StartGame();
    Give("1-9", 1);
    RunToAfterDeal(3.0);
    ASSERT_TRUE(manager->yourTurn->activeSelf());

    PopupController& exit = G::O->popupGUI->ShowExitConfirmationPopup();
    Frames(2);
    EXPECT_FALSE(manager->yourTurn->activeSelf()) << "under the exit window";
    exit.Hide();
    Frames(2);
    EXPECT_TRUE(manager->yourTurn->activeSelf()) << "back once the window closes";

    // The ace is the human's last card, so laying it ends the round, and the line must go although
    // the human was the one who played.
    Arrange({{"4-a", 1}, {"4-6", 2}, {"4-7", 3}}, 1);
    ASSERT_TRUE(Card("4-a").LayFromHand());
    RunUntil([] { return KeyboardNavigator::OpenWindow() != nullptr; });
    Frames(1);
    EXPECT_FALSE(manager->yourTurn->activeSelf()) << "the round is over";
}

TEST_F(TableTurns, FeesFlyAsCoinsAndReachTheBankTogether) {
    // A non-zero bot row makes this a resumed match, so the saved balances count. The fee of 50
    // turns 400, 40 and 400 into 350, -10 and 350 and puts 3 * 50 = 150 in the bank.
    Set("save_last_bot_id", 2);
    Set("save_p1_points", 400);
    Set("save_p2_points", 40);
    Set("save_p3_points", 400);
    StartGame();
    Give("1-9", 1);  // so that no card is laid meanwhile

    RunToAfterDeal(0.13);
    EXPECT_EQ(manager->playerBanks, (std::vector<int32_t>{350, -10, 350}));
    EXPECT_EQ(manager->playerBalances[0]->text, "350 <sprite=\"IconMoney\" index=0>");
    EXPECT_EQ(manager->playerBalances[1]->text, "-10 <sprite=\"IconMoney\" index=0>");
    EXPECT_EQ(manager->playerBalances[0]->color, kOrange);
    EXPECT_EQ(manager->playerBalances[1]->color, kRed) << "red as soon as the balance is below 0";
    EXPECT_EQ(manager->bank, 0) << "the bank grows when the coins land";
    EXPECT_EQ(manager->draggedCardsLayer->childCount(), 3) << "one coin a seat";

    // Half-way the coins are between the balances and the bank.
    RunToAfterDeal(0.37);
    const tessel::Vector3 bank = manager->bankValue->transform().position();
    for (int i = 0; i < 3; ++i) {
        const tessel::Vector3 from =
            manager->playerBalances[static_cast<std::size_t>(i)]->transform().position();
        const tessel::Vector3 at = manager->draggedCardsLayer->GetChild(i).position();
        // The fraction of the way, taken on x alone: 0 at the balance, 1 at the bank. At 0.37 s a
        // coin is 0.27 s into a flight of 0.5 s, a little over half the time.
        const float along = (at.x - from.x) / (bank.x - from.x);
        EXPECT_GT(along, 0.3f);
        EXPECT_LT(along, 0.7f);
    }
    EXPECT_EQ(Played("coin"), 0);

    RunToAfterDeal(0.7);
    EXPECT_EQ(manager->bank, 150);
    EXPECT_EQ(manager->bankValue->text, "150");
    EXPECT_EQ(Played("coin"), 3);
    EXPECT_EQ(manager->draggedCardsLayer->childCount(), 0);
    EXPECT_EQ(manager->bankValue->GetComponent<tessel::Animator>()->GetCurrentStateName(), "Money Scale");
}

TEST_F(TableTurns, ABalanceLabelsColourFollowsTheBalanceBothWays) {
    Set("save_last_bot_id", 2);
    Set("save_p1_points", 400);
    Set("save_p2_points", 40);
    Set("save_p3_points", 400);
    StartGame();
    Give("1-9", 1);
    RunToAfterDeal(0.13);
    ASSERT_EQ(manager->playerBalances[1]->color, kRed);
    // The index counts from 0 while Balance counts from 1: this is seat 2, going from -10 to 140.
    // Seat 1 then falls from 350 to -10.
    manager->UpdatePlayerBalancePublic(150, 1);  // the seat takes a bank
    EXPECT_EQ(Balance(2), 140);
    EXPECT_EQ(manager->playerBalances[1]->color, kOrange) << "above zero again: the usual colour";
    manager->UpdatePlayerBalancePublic(-360, 0);
    EXPECT_EQ(manager->playerBalances[0]->color, kRed) << "below zero: red at once";
}

TEST_F(TableTurns, ASeatWithoutACardPaysAndPassesOnEveryTurnUntilItCanLay) {
    StartGame();
    Give("1-9", 1);
    RunToAfterDeal(1.0);
    // Seats 1 and 2 wait for cards that seat 3 holds; seat 3 lays the queen, the king and the ace
    // of clubs first (each frees the next), then the seven of spades, which lets the human play.
    Arrange({{"1-6", 1}, {"2-6", 2}, {"3-q", 3}, {"3-k", 3}, {"3-a", 3}, {"1-7", 3}, {"2-7", 3}}, 1);
    manager->playerBanks = {400, 25, 400};
    manager->bank = 0;
    // Seat 1 was set as the one at turn, so play goes on with seat 2. First 2 passes and 3 lays,
    // then three times 1 and 2 pass and 3 lays. That makes four passes for seat 2 and three for
    // the human, at 10 each: 25 - 40 = -15, 400 - 30 = 370, and 70 in the bank.
    manager->NextPlayerTurn();

    std::vector<std::string> laid;
    bool passingSeatShownActive = false;
    bool passMarked = false;
    std::set<std::string> botTurnLines;
    const tessel::CanvasGroup& seat2 = *manager->players[1];
    // The condition also works as an observer: pass marks and turn lines last a moment, so they
    // are collected while the table runs and checked afterwards.
    RunUntil(
        [&] {
            passingSeatShownActive = passingSeatShownActive || seat2.alpha == 1.0f;
            passMarked = passMarked || manager->passMarks[1]->activeSelf();
            if (manager->botTurn->gameObject().activeSelf()) {
                botTurnLines.insert(manager->botTurn->text);
                EXPECT_FALSE(manager->yourTurn->activeSelf()) << "one turn line at a time";
            }
            for (const char* name : {"3-q", "3-k", "3-a", "1-7"}) {
                if (Card(name).status == Status::onTable &&
                    std::find(laid.begin(), laid.end(), name) == laid.end()) {
                    laid.push_back(name);
                }
            }
            // The turn line is part of the condition, so that the human's passes do not stop the
            // run.
            return manager->whatPlayerIsMakingTurn == 1 && manager->yourTurn->activeSelf();
        },
        20.0);
    Seconds(0.6);  // the last coin lands

    EXPECT_EQ(laid, (std::vector<std::string>{"3-q", "3-k", "3-a", "1-7"}));
    EXPECT_EQ(Balance(2), 25 - 4 * 10) << "seat 2 passed four times";
    EXPECT_EQ(Balance(1), 400 - 3 * 10) << "the human passed three times without any input";
    EXPECT_EQ(manager->bank, 70);
    EXPECT_EQ(manager->playerBalances[1]->color, kRed);
    EXPECT_NE(manager->playerBalances[0]->color, kRed);
    EXPECT_FALSE(passingSeatShownActive) << "a passing seat is not shown as active";
    EXPECT_TRUE(passMarked) << "but its pass is shown by it";
    EXPECT_EQ(botTurnLines, std::set<std::string>{manager->playerNicks[2]->text + "'s turn"})
        << "the bot that lays is named at its turn";
    EXPECT_FALSE(manager->botTurn->gameObject().activeSelf()) << "not while the human is to play";
    Seconds(1.3);
    EXPECT_FALSE(manager->passMarks[1]->activeSelf()) << "a pass shows for a moment";
    EXPECT_EQ(Card("2-7").status, Status::onHands) << "the table waits for the human now";
    EXPECT_EQ(Card("1-6").image->color, tessel::Color::white());
}

// A headless table runs on the fixed-step clock: the round's length and date are its game time,
// not the few milliseconds the machine took to play it.
TEST_F(TableTurns, ARoundIsTimedByTheGameClock) {
    StartGame();
    Give("1-9", 1);
    // Six seconds pass before the deciding card, so the duration has something to measure; the
    // upper bound of 8 leaves time for seat 2's turn.
    RunToAfterDeal(6.0);
    const int32_t startedAt = manager->startRoundTime;
    // Seat 2 is next and the ace is its one card, so its turn empties the hand and ends the round.
    Arrange({{"1-6", 1}, {"2-a", 2}, {"3-6", 3}}, 1);
    manager->NextPlayerTurn();
    RunUntil([&] { return log->Contains("ROUND ENDED"); });

    const auto rounds = Metrics().GetTableData<MetricsTypes::achievements_log>();
    ASSERT_EQ(rounds.size(), 1u);
    EXPECT_GE(rounds[0]->duration, 6);
    EXPECT_LE(rounds[0]->duration, 8);
    EXPECT_EQ(rounds[0]->date, startedAt + rounds[0]->duration);
}

TEST_F(TableTurns, ARoundEndsWithItsLogAndThePayoutDealsTheNextRound) {
    StartGame();
    Give("1-9", 1);
    RunToAfterDeal(1.0);
    Arrange({{"1-6", 1}, {"2-a", 2}, {"3-6", 3}}, 1);
    // A bank other than the 150 from the fees shows that the prize is read from the bank.
    manager->bank = 180;
    const int32_t before = Balance(2);
    manager->NextPlayerTurn();
    RunUntil([&] { return log->Contains("ROUND ENDED"); });

    const auto rounds = Metrics().GetTableData<MetricsTypes::achievements_log>();
    ASSERT_EQ(rounds.size(), 1u);
    EXPECT_EQ(rounds[0]->prize, 180);
    EXPECT_EQ(rounds[0]->player_id, 2);
    EXPECT_EQ(rounds[0]->final_round, 0);
    EXPECT_EQ(rounds[0]->game_id, manager->gameID);
    EXPECT_EQ(Get("save_last_bot_id"), manager->botsID);
    EXPECT_EQ(manager->whatPlayerIsMakingTurn, 2) << "the winner stays the active seat";
    EXPECT_EQ(Get("round_wins"), 0);

    // The bank is still unpaid when the round ends; the payout is started here and goes on to
    // clear the table and deal the next round. With a balance of 350, for instance, seat 2 would
    // go to 530 and, after the new fee, to 480.
    manager->StartCoroutine(manager->SendMoneyFromBank(2));
    const double paidAt = tessel::Time::timeAsDouble();
    RunUntil([&] { return Balance(2) != before; });
    // The small margin absorbs rounding in the summed frame times.
    EXPECT_GE(tessel::Time::timeAsDouble() - paidAt, 0.1 - 1e-4);
    EXPECT_EQ(Balance(2), before + 180) << "the winner takes the bank at once";
    EXPECT_EQ(manager->bank, 180) << "the bank label falls a frame later";
    Frames(1);
    EXPECT_EQ(manager->bank, 0);
    EXPECT_EQ(manager->bankValue->text, "0");
    EXPECT_EQ(Played("coin"), 3) << "the fees' coins only; a payout flies no coin";
    EXPECT_EQ(Get("save_p2_points"), before + 180);
    EXPECT_EQ(manager->whatPlayerIsMakingTurn, 0);
    EXPECT_EQ(manager->requiredTurnSuit, 1);
    EXPECT_EQ(manager->requiredTurnValue, 4);

    Seconds(0.85);
    EXPECT_EQ(manager->roundNumber, 2);
    for (const auto& card : manager->cardControllers) {
        EXPECT_EQ(card->status, Status::onHands);
        EXPECT_EQ(card->transform().localScale().x, 1.0f);
        EXPECT_TRUE(card->shadow->enabled()) << "laid cards get their shadow back";
    }
    for (const auto& cell : manager->cellControllers) {
        EXPECT_FALSE(cell->isOccupied);
    }
    // By now, 0.85 + 0.7 s after the payout, the new fees have landed and the bank holds 3 * 50
    // again.
    Seconds(0.7);
    EXPECT_EQ(Balance(2), before + 180 - 50) << "the next round's fee";
    EXPECT_EQ(manager->bank, 150);
}

// The match before cleared the saved balances; a match left at its first round's window resumes with
// the balances it started with, not with the cleared ones.
TEST_F(TableTurns, AMatchLeftAfterItsFirstRoundResumesAtTheStartingBalances) {
    Set("save_last_bot_id", 0);
    for (int seat = 1; seat <= 3; ++seat) {
        Set("save_p" + std::to_string(seat) + "_points", 0);
    }
    StartGame();
    const int32_t startMoney = manager->startMoney;
    const int32_t bots = manager->botsID;
    Give("1-9", 1);
    RunToAfterDeal(1.0);
    Arrange({{"1-6", 1}, {"2-a", 2}, {"3-6", 3}}, 1);
    manager->NextPlayerTurn();
    RunUntil([&] { return log->Contains("ROUND ENDED"); });

    // Neither the fee nor the unpaid bank may show after the reload: the round was left before its
    // payout, so the three seats are back at the starting money.
    LoadGame();
    EXPECT_EQ(manager->botsID, bots);
    EXPECT_EQ(manager->playerBanks, std::vector<int32_t>(3, startMoney));
}

// `winner` and `turnBefore` are seat numbers from 1, `rankedIds` are list positions from 0.
// `paidOut` is `balances` with the bank of 120 added to the winner.
struct LastRound {
    const char* what;
    std::map<std::string, int32_t> hands;  // the winner's one card is its last
    int32_t turnBefore;                    // the seat before the winner
    std::vector<int32_t> balances;
    int32_t winner;
    std::vector<int32_t> paidOut;
    std::vector<int32_t> rankedIds;
    int32_t isWin;
};

// A balance below 0 before the payout ends the match even if the payout lifts it: in the second
// case seat 2 goes from -20 to 100. In the first case the ranking is 300, 210, 150, -20, hence
// positions 3, 2, 0, 1. The human's 150 comes third there and first in the second case, so isWin
// is 0 and then 1.
TEST_F(TableTurns, TheLastRoundRanksTheSeatsRecordsTheMatchAndClearsTheSavedOne) {
    const std::vector<LastRound> cases{
        {"a bot wins the round, another bot the match",
         {{"1-6", 1}, {"2-6", 2}, {"4-a", 3}, {"3-6", 4}},
         2,
         {150, -20, 90, 300},
         3,
         {150, -20, 210, 300},
         {3, 2, 0, 1},
         0},
        {"a seat below 0 wins the round; the match ends all the same",
         {{"1-6", 1}, {"4-a", 2}, {"2-6", 3}, {"3-6", 4}},
         1,
         {150, -20, 90, 60},
         2,
         {150, 100, 90, 60},
         {0, 1, 2, 3},
         1},
    };
    for (const LastRound& c : cases) {
        SCOPED_TRACE(c.what);
        Set("players_number", 4);
        Set("save_last_bot_id", 0);
        Set("save_p4_points", 77);
        Set("current_game_id", 6);
        // Rows written by the first case would break the counts of 1 below.
        Metrics().DeleteTableData<MetricsTypes::achievements_log>(
            Metrics().GetTableData<MetricsTypes::achievements_log>());
        Metrics().DeleteTableData<MetricsTypes::game_results>(
            Metrics().GetTableData<MetricsTypes::game_results>());
        // Without this the first case's "GAME ENDED" would end the second wait at once.
        log->Clear();
        StartGame();
        Give("1-9", 1);
        RunToAfterDeal(1.0);
        Arrange(c.hands, c.turnBefore);
        // Set after the fees, which are paid by 1.0 s, so these balances are not charged again.
        manager->playerBanks = c.balances;
        manager->bank = 120;
        manager->NextPlayerTurn();
        RunUntil([&] { return log->Contains("GAME ENDED"); });
        Frames(1);

        EXPECT_EQ(manager->playerBanks, c.paidOut);
        std::vector<int32_t> ids;
        for (const PlayerGameData& entry : manager->playerGameDatas) {
            ids.push_back(entry.id);
            EXPECT_EQ(entry.balance, c.paidOut[static_cast<std::size_t>(entry.id)]);
            EXPECT_EQ(entry.name, manager->playerNicks[static_cast<std::size_t>(entry.id)]->text);
        }
        EXPECT_EQ(ids, c.rankedIds);

        const auto rounds = Metrics().GetTableData<MetricsTypes::achievements_log>();
        ASSERT_EQ(rounds.size(), 1u);
        EXPECT_EQ(rounds[0]->final_round, 1);
        EXPECT_EQ(rounds[0]->prize, 120);
        EXPECT_EQ(rounds[0]->player_id, c.winner);
        EXPECT_EQ(rounds[0]->game_id, 6);
        const auto matches = Metrics().GetTableData<MetricsTypes::game_results>();
        ASSERT_EQ(matches.size(), 1u);
        EXPECT_EQ(matches[0]->money, 150);
        EXPECT_EQ(matches[0]->rounds, 1);
        EXPECT_EQ(matches[0]->is_win, c.isWin);

        EXPECT_EQ(Get("current_game_id"), 7);
        EXPECT_EQ(Get("save_last_bot_id"), 0);
        EXPECT_EQ(Get("save_p1_points"), 0);
        EXPECT_EQ(Get("save_p2_points"), 0);
        EXPECT_EQ(Get("save_p3_points"), 0);
        EXPECT_EQ(Get("save_p4_points"), 77) << "the fourth saved balance is left alone";
    }
    // Not reset between the cases, so it counts both matches.
    EXPECT_EQ(Get("summary_games"), 2);
}

}  // namespace
}  // namespace table_test
