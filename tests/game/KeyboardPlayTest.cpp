#include <string>
#include <vector>

#include "ads/AdsAgent.h"
#include "engine/ads/HouseAds.h"
#include "engine/ads/HouseAdsScreen.h"
#include "engine/core/RectTransform.h"
#include "engine/input/Input.h"
#include "engine/ui/Image.h"
#include "game/TableFixture.h"
#include "screens/ExitConfirmationController.h"
#include "support/StepUntil.h"
#include "ui/ButtonAdvanced.h"
#include "ui/KeyboardNavigator.h"

using tessel::Input;
using tessel::KeyCode;

namespace table_test {
namespace {

// A window takes presses once its show state has played.
constexpr double kWindowSettles = 0.5;

class KeyboardPlayTest : public TableFixture {
protected:
    void Key(KeyCode key, bool shift = false) {
        Input::InjectKeyDown(key, shift);
        engine->Step();
    }
    std::string Highlighted() const {
        const CardController* card = manager->highlightedCard.get();
        return card != nullptr ? TableModel::CardName(card->suit, card->value) : "";
    }
    KeyboardNavigator& Navigator() { return *tessel::Object::FindObjectOfType<KeyboardNavigator>(); }
    std::string Focused() {
        const tessel::Behaviour* control = Navigator().focused();
        return control != nullptr ? control->gameObject().name : "";
    }
    // Tabs until the control has the focus; false when it never gets it.
    bool TabTo(const std::string& name) {
        for (int tabs = 0; tabs < 12 && Focused() != name; ++tabs) {
            Key(KeyCode::Tab);
        }
        return Focused() == name;
    }
    // Steps until the condition holds or five seconds of real time have passed: the house adverts do
    // their work on a thread of their own, which a loaded machine may not run for a while, however
    // many frames the fixed clock steps meanwhile.
    template <typename Condition>
    void WaitForWorker(Condition condition) {
        ASSERT_TRUE(testing_support::StepUntil(*engine, condition)) << "not reached within 5 s of real time";
    }
    // Opens the house interstitial over whatever is shown, as the game does between rounds.
    void ShowAdvert() {
        auto ads = std::dynamic_pointer_cast<tessel::HouseAds>(G::O->AdsAgent->sdk);
        ASSERT_TRUE(ads);
        WaitForWorker([&] { return ads->IsLoaded(tessel::AdType::Interstitial); });
        G::O->AdsAgent->ShowInterstitial();
        WaitForWorker([&] { return ads->screen()->card() != nullptr; });
        ASSERT_NE(ads->screen()->card(), nullptr);
    }
    bool AdvertOpen() {
        auto ads = std::dynamic_pointer_cast<tessel::HouseAds>(G::O->AdsAgent->sdk);
        return ads && ads->screen() && ads->screen()->card() != nullptr;
    }
    // The human holds two cards it may not lay (1-6, 2-6) between three it may (1-7, 2-7, 3-a).
    void ArrangeMixedHand() {
        Arrange({{"1-6", 1}, {"1-7", 1}, {"2-6", 1}, {"2-7", 1}, {"3-a", 1}, {"4-6", 2}, {"4-7", 3}}, 1);
    }
};

TEST_F(KeyboardPlayTest, TheHighlightStepsOverThePlayableCardsOnlyAndStopsAtTheEnds) {
    StartGame();
    ArrangeMixedHand();
    EXPECT_EQ(Highlighted(), "") << "shown before any key";
    Key(KeyCode::RightArrow);
    EXPECT_EQ(Highlighted(), "1-7") << "the first key shows the highlight on the first playable card";
    const struct {
        KeyCode key;
        const char* expected;
    } steps[] = {{KeyCode::RightArrow, "2-7"}, {KeyCode::RightArrow, "3-a"}, {KeyCode::RightArrow, "3-a"},
                 {KeyCode::LeftArrow, "2-7"},  {KeyCode::LeftArrow, "1-7"},  {KeyCode::LeftArrow, "1-7"}};
    for (const auto& step : steps) {
        Key(step.key);
        EXPECT_EQ(Highlighted(), step.expected);
        ASSERT_TRUE(manager->highlightedCard);
        EXPECT_TRUE(manager->CheckIfTurnPossible(*manager->highlightedCard)) << Highlighted();
    }
}

// Enter or Space lays the highlighted card as a drop on its cell would: laid at once, a 0.3 s flight
// to the board, the sound, then the next seat's turn.
TEST_F(KeyboardPlayTest, EnterOrSpaceLaysTheHighlightedCardThroughTheDropsFlight) {
    for (KeyCode lay : {KeyCode::Return, KeyCode::Space}) {
        StartGame();
        ArrangeMixedHand();
        Key(KeyCode::RightArrow);
        Key(KeyCode::RightArrow);
        CardController& card = Card("2-7");
        ASSERT_EQ(Highlighted(), "2-7");
        const int clicks = Played("domino_click");
        Key(lay);
        EXPECT_EQ(card.status, Status::onTable);
        EXPECT_TRUE(Cell(card).isOccupied);
        EXPECT_TRUE(manager->isAnimated);
        EXPECT_EQ(Highlighted(), "") << "no highlight while the card flies";
        Seconds(0.35);
        EXPECT_FALSE(manager->isAnimated);
        EXPECT_EQ(card.transform().parent(), manager->cardsOnTableLayer.get());
        EXPECT_FLOAT_EQ(card.transform().localScale().x, 0.61f);
        const tessel::Vector2 at = ScreenOf(card);
        const tessel::Vector2 cell = ScreenOf(Cell(card));
        EXPECT_NEAR(at.x, cell.x, 1.0f);
        EXPECT_NEAR(at.y, cell.y - 1.105f, 1.0f);
        EXPECT_EQ(Played("domino_click"), clicks + 1);
        Seconds(0.6);
        EXPECT_EQ(manager->whatPlayerIsMakingTurn, 2) << "the turn went on";
        EXPECT_EQ(card.status, Status::onTable);
    }
}

// The keys do nothing to the cards whenever a press of the pointer would do nothing either.
TEST_F(KeyboardPlayTest, NoHighlightAndNoCardLaidWhileTheHumanMayNotLay) {
    const struct {
        const char* name;
        void (*set)(GameManager&, CardController& held);
    } cases[] = {
        {"a_bots_turn", [](GameManager& m, CardController&) { m.whatPlayerIsMakingTurn = 2; }},
        {"turn_being_handed_over", [](GameManager& m, CardController&) { m.isHandingOverTurn = true; }},
        {"a_card_flying", [](GameManager& m, CardController&) { m.isAnimated = true; }},
        {"a_card_held", [](GameManager& m, CardController& held) { m.draggedCard = held; }},
    };
    for (const auto& c : cases) {
        StartGame();
        ArrangeMixedHand();
        manager->StopAllCoroutines();
        c.set(*manager, Card("1-6"));
        for (KeyCode key :
             {KeyCode::RightArrow, KeyCode::Return, KeyCode::Space, KeyCode::LeftArrow, KeyCode::Return}) {
            Key(key);
            EXPECT_EQ(Highlighted(), "") << c.name;
        }
        for (const char* name : {"1-7", "2-7", "3-a"}) {
            EXPECT_EQ(Card(name).status, Status::onHands) << c.name << " " << name;
        }
    }
}

// A highlight on a card that stops being playable moves to a playable one; with none it goes.
TEST_F(KeyboardPlayTest, TheHighlightNeverStaysOnACardTheRulesRefuse) {
    StartGame();
    ArrangeMixedHand();
    Key(KeyCode::RightArrow);
    Key(KeyCode::RightArrow);
    ASSERT_EQ(Highlighted(), "2-7");
    // 2-8 leaves the board: 2-7 may no longer be laid.
    CardController& eight = Card("2-8");
    eight.status = Status::onHands;
    eight.player = 3;
    Cell(eight).isOccupied = false;
    Frames(1);
    EXPECT_EQ(Highlighted(), "1-7");
    manager->whatPlayerIsMakingTurn = 2;
    Frames(1);
    EXPECT_EQ(Highlighted(), "");
}

// The next card of the hand overlaps the highlighted one: a copy of the highlighted card with its
// outline lies in a layer over the hands, on the card and with its picture.
TEST_F(KeyboardPlayTest, TheHighlightedCardAndItsOutlineDrawOverTheirNeighboursInTheHand) {
    StartGame();
    ArrangeMixedHand();
    const tessel::Transform& hand = *manager->playerCardGroups[0];
    const tessel::Transform& layer = *manager->highlightLayer;
    ASSERT_EQ(layer.parent(), hand.parent());
    EXPECT_GT(layer.GetSiblingIndex(), hand.GetSiblingIndex()) << "the layer draws after the hand";

    for (const char* card : {"1-7", "2-7"}) {
        SCOPED_TRACE(card);
        Key(KeyCode::RightArrow);
        Frames(1);
        ASSERT_EQ(Highlighted(), card);
        ASSERT_EQ(layer.childCount(), 1);
        const tessel::Object& copy = layer.GetChild(0).gameObject();
        EXPECT_TRUE(copy.activeSelf());
        EXPECT_NE(copy.transform().Find("FocusFrame"), nullptr) << "the outline is in the copy";
        const auto copyCorners =
            static_cast<const tessel::RectTransform&>(copy.transform()).GetWorldCorners();
        const auto cardCorners =
            static_cast<const tessel::RectTransform&>(Card(card).transform()).GetWorldCorners();
        for (std::size_t i = 0; i < 4; ++i) {
            EXPECT_NEAR(copyCorners[i].x, cardCorners[i].x, 0.5f);
            EXPECT_NEAR(copyCorners[i].y, cardCorners[i].y, 0.5f);
        }
        EXPECT_EQ(copy.GetComponent<tessel::Image>()->sprite, Card(card).image->sprite);
    }
    Key(KeyCode::Return);
    EXPECT_FALSE(layer.GetChild(0).gameObject().activeSelf()) << "gone once the card is laid";
}

TEST_F(KeyboardPlayTest, EscapeOpensTheExitWindowOnItsCancelAndTheWindowTakesTheKeys) {
    StartGame();
    ArrangeMixedHand();
    Key(KeyCode::RightArrow);
    Key(KeyCode::Escape);
    PopupController* window = KeyboardNavigator::OpenWindow();
    ASSERT_NE(dynamic_cast<ExitConfirmationController*>(window), nullptr);
    EXPECT_EQ(Focused(), "CancelButton");
    // Reading order: Restart, Leave, Cancel; Tab goes round.
    const struct {
        KeyCode key;
        bool shift;
        const char* expected;
    } moves[] = {{KeyCode::Tab, false, "RestartButton"},   {KeyCode::Tab, false, "LeaveButton"},
                 {KeyCode::Tab, true, "RestartButton"},    {KeyCode::LeftArrow, false, "CancelButton"},
                 {KeyCode::UpArrow, false, "LeaveButton"}, {KeyCode::DownArrow, false, "CancelButton"}};
    for (const auto& move : moves) {
        Key(move.key, move.shift);
        EXPECT_EQ(Focused(), move.expected);
    }
    EXPECT_EQ(Highlighted(), "1-7") << "the table's highlight stays where it was";
    Seconds(kWindowSettles);
    Key(KeyCode::Return);  // on Cancel: the window closes and nothing else happens
    Seconds(0.3);
    EXPECT_EQ(KeyboardNavigator::OpenWindow(), nullptr);
    EXPECT_EQ(Card("1-7").status, Status::onHands) << "the window's Enter reached the table";
    // The table has its keys back; Escape opens the window again and closes it.
    Key(KeyCode::Escape);
    ASSERT_NE(KeyboardNavigator::OpenWindow(), nullptr);
    Seconds(kWindowSettles);
    Key(KeyCode::Escape);
    Seconds(0.3);
    EXPECT_EQ(KeyboardNavigator::OpenWindow(), nullptr);
    EXPECT_EQ(Get("interrupted_games"), 0) << "closing chose nothing";
}

TEST_F(KeyboardPlayTest, TheExitWindowsLeaveIsPressedByEnterAndLeadsToTheMenu) {
    StartGame();
    ArrangeMixedHand();
    Key(KeyCode::Escape);
    Key(KeyCode::LeftArrow);
    ASSERT_EQ(Focused(), "LeaveButton");
    Seconds(kWindowSettles);
    Key(KeyCode::Return);
    RunUntil([] { return tessel::SceneManager::GetActiveScene()->name() == "Menu"; }, 3.0);
    EXPECT_EQ(Get("interrupted_games"), 1);
}

// The advert covers the table and any window: every key is its own, and Escape, Enter or Space close
// it and nothing else.
TEST_F(KeyboardPlayTest, AnAdvertTakesEveryKeyAndItsCloseKeysCloseOnlyTheAdvert) {
    const struct {
        const char* name;
        bool overExitWindow;
        KeyCode close;
    } cases[] = {{"escape_over_table", false, KeyCode::Escape},
                 {"enter_over_table", false, KeyCode::Return},
                 {"space_over_table", false, KeyCode::Space},
                 {"escape_over_exit_window", true, KeyCode::Escape}};
    for (const auto& c : cases) {
        StartGame();
        ArrangeMixedHand();
        if (c.overExitWindow) {
            Key(KeyCode::Escape);
            ASSERT_NE(KeyboardNavigator::OpenWindow(), nullptr) << c.name;
        }
        ShowAdvert();
        for (KeyCode key : {KeyCode::RightArrow, KeyCode::Tab, KeyCode::LeftArrow}) {
            Key(key);
        }
        EXPECT_EQ(Highlighted(), "") << c.name << ": the table took keys under the advert";
        if (c.overExitWindow) {
            EXPECT_EQ(Focused(), "CancelButton") << c.name << ": the window under the advert took keys";
        }
        Key(c.close);
        EXPECT_FALSE(AdvertOpen()) << c.name;
        Seconds(0.5);
        EXPECT_EQ(KeyboardNavigator::OpenWindow() != nullptr, c.overExitWindow)
            << c.name << ": the close key reached what is under the advert";
        for (const char* card : {"1-7", "2-7", "3-a"}) {
            EXPECT_EQ(Card(card).status, Status::onHands) << c.name << " " << card;
        }
        if (c.overExitWindow) {
            EXPECT_EQ(Focused(), "CancelButton") << c.name;
        } else {
            Key(KeyCode::RightArrow);
            EXPECT_EQ(Highlighted(), "1-7") << c.name << ": the table has its keys back";
        }
    }
}

// A window closed with the keyboard gives the focus back to the control that opened it.
TEST_F(KeyboardPlayTest, TheFocusGoesBackToTheControlThatOpenedTheWindow) {
    Seconds(1);
    for (const char* opener : {"SettingsButton", "RulesButton", "StatsButton"}) {
        ASSERT_TRUE(TabTo(opener)) << opener;
        Key(KeyCode::Return);
        RunUntil([] { return KeyboardNavigator::OpenWindow() != nullptr; }, 3.0);
        ASSERT_NE(KeyboardNavigator::OpenWindow(), nullptr) << opener;
        Frames(1);
        EXPECT_NE(Focused(), opener) << "the focus is in the window";
        Seconds(kWindowSettles);
        Key(KeyCode::Escape);
        Seconds(0.4);
        EXPECT_EQ(Focused(), opener) << "as its window closes";
        Seconds(1.0);
        EXPECT_EQ(Focused(), opener) << "once its window is gone";
    }
    // Under an advert the focus stays where it was.
    ShowAdvert();
    Key(KeyCode::Escape);
    Frames(1);
    EXPECT_EQ(Focused(), "StatsButton");
}

// The pointer may press the table's Exit at any time, the bots' turns included (the table goes on
// behind the exit window): so may the keyboard. While Tab has the focus on it, Enter presses it, not
// a card; Left or Right give the keys back to the cards.
TEST_F(KeyboardPlayTest, TabFocusesTheTablesExitWhichEnterPressesOnAnyonesTurn) {
    for (const int seat : {1, 2}) {
        StartGame();
        ArrangeMixedHand();
        manager->StopAllCoroutines();
        manager->whatPlayerIsMakingTurn = seat;
        Key(KeyCode::RightArrow);
        EXPECT_EQ(Highlighted(), seat == 1 ? "1-7" : "");
        ASSERT_TRUE(TabTo("ExitButton")) << seat;
        Frames(1);
        EXPECT_EQ(Highlighted(), "") << seat << ": a card highlighted beside the focused control";
        Key(KeyCode::Return);
        RunUntil([] { return KeyboardNavigator::OpenWindow() != nullptr; }, 3.0);
        ASSERT_NE(KeyboardNavigator::OpenWindow(), nullptr) << seat << ": Enter did not press Exit";
        EXPECT_EQ(Card("1-7").status, Status::onHands) << seat;
        Seconds(kWindowSettles);
        Key(KeyCode::Escape);
        Seconds(1.2);
        EXPECT_EQ(Focused(), "ExitButton") << seat;
        if (seat == 1) {
            Key(KeyCode::RightArrow);
            EXPECT_EQ(Focused(), "") << "the card keys took over";
            EXPECT_EQ(Highlighted(), "1-7");
            Key(KeyCode::Return);
            EXPECT_EQ(Card("1-7").status, Status::onTable);
        }
    }
}

// The menu is a screen, not a window: the focus comes with the first key, and the table is reached
// from it with the keyboard alone.
TEST_F(KeyboardPlayTest, TheMenusPlayIsReachedWithTabAndPressedWithEnter) {
    Seconds(1);  // the menu's loading is over
    EXPECT_EQ(Focused(), "") << "a screen shows no focus before a key";
    for (int tabs = 0; tabs < 12 && Focused() != "PlayButton"; ++tabs) {
        Key(KeyCode::Tab);
        EXPECT_NE(Focused(), "");
    }
    ASSERT_EQ(Focused(), "PlayButton");
    Key(KeyCode::Return);
    RunUntil([] { return tessel::Object::FindObjectOfType<GameManager>() != nullptr; }, 5.0);
}

}  // namespace
}  // namespace table_test
