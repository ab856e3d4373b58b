#include <gtest/gtest.h>

#include <ctime>
#include <memory>
#include <string>
#include <vector>

#include "ads/AdsAgent.h"
#include "data/MetricsTypes/achievements_log.h"
#include "engine/ads/FakeAdsSdk.h"
#include "engine/anim/Animator.h"
#include "engine/input/Input.h"
#include "engine/platform/Application.h"
#include "engine/scene/Resources.h"
#include "engine/ui/Image.h"
#include "engine/ui/PointerScript.h"
#include "profile/PlayerData.h"
#include "profile/StatsWindow.h"
#include "screens/AppFixture.h"
#include "screens/MainMenuController.h"
#include "ui/KeyboardNavigator.h"
#include "ui/PopupController.h"

namespace {

class MainMenuTest : public screens_test::AppFixture {
protected:
    // Opens the menu again, as a window's menu control does, and lets its set-up run; whether it
    // asked for an interstitial.
    bool Reopen() {
        if (!ads) {
            // The agent's service replaced by one that only records what it is asked.
            ads = std::make_shared<tessel::FakeAdsSdk>();
            G::O->AdsAgent->sdk = ads;
        }
        const std::size_t before = Shows();
        tessel::SceneManager::LoadScene("Menu");
        RunSeconds(0.2);
        return Shows() > before;
    }
    std::size_t Shows() const {
        std::size_t n = 0;
        for (const std::string& call : ads->calls()) {
            n += call.rfind("Show ", 0) == 0 ? 1 : 0;
        }
        return n;
    }
    std::shared_ptr<tessel::FakeAdsSdk> ads;
};

TEST_F(MainMenuTest, TheSeatSwitchShowsAndTogglesTheStoredChoice) {
    StartToMenu();
    auto* menu = tessel::Object::FindObjectOfType<MainMenuController>();
    ASSERT_NE(menu, nullptr);
    tessel::Animator& switcher = *menu->switcherAnimator;
    EXPECT_EQ(Variable("players_number"), 3);
    EXPECT_EQ(switcher.GetCurrentStateName(), "SwitcherOff");
    EXPECT_FALSE(switcher.IsPlaying());

    // Each tap waits out the button's cool-down, as a player would.
    const std::pair<const char*, int> taps[] = {
        {"SwitcherTurnOn", 4}, {"SwitcherTurnOff", 3}, {"SwitcherTurnOn", 4}};
    for (auto [state, seats] : taps) {
        TapOn("Switcher");
        RunSeconds(0.4);
        EXPECT_EQ(switcher.GetCurrentStateName(), state);
        EXPECT_EQ(Variable("players_number"), seats);
    }
    // The knob rests on the side of the choice.
    auto& knob = static_cast<tessel::RectTransform&>(Find("Knob")->transform());
    EXPECT_GT(knob.anchoredPosition().x, 0);
}

// The menu wears the painted art: the language's logo in place of its text, and a button that shows
// its pressed face while a pointer holds it and its own again once let go.
TEST_F(MainMenuTest, TheMenuShowsItsPaintedLogoAndAHeldButtonLooksPressed) {
    StartToMenu();
    auto* menu = tessel::Object::FindObjectOfType<MainMenuController>();
    ASSERT_NE(menu, nullptr);
    ASSERT_TRUE(menu->logoImage);
    const auto english = tessel::Resources::Load<tessel::Sprite>("UI/LogoEn");
    ASSERT_NE(english, nullptr);
    EXPECT_EQ(menu->logoImage->sprite, english);
    EXPECT_FALSE(tessel::Resources::IsLoaded("UI/LogoRu")) << "only the language's logo is decoded";
    EXPECT_FALSE(tessel::Resources::IsLoaded("Table/Art")) << "the table's sheet waits for the table";
    EXPECT_FALSE(menu->logoText->enabled()) << "the text stands in only without the art";

    tessel::Image& play = *Find("PlayButton")->GetComponent<tessel::Image>();
    ASSERT_NE(play.sprite, nullptr);
    EXPECT_EQ(play.sprite->name, "ButtonPrimary");
    EXPECT_EQ(play.type, tessel::ImageType::Sliced);
    // Settings rather than Play: a press of Play would start a match.
    tessel::Image& settings = *Find("SettingsButton")->GetComponent<tessel::Image>();
    pointer.Press(
        tessel::PointerScript::ScreenCentre(static_cast<tessel::RectTransform&>(settings.transform())));
    RunSeconds(0.1);
    ASSERT_NE(settings.sprite, nullptr);
    EXPECT_EQ(settings.sprite->name, "ButtonSecondaryPressed");
    pointer.Release();
    RunSeconds(0.1);
    EXPECT_EQ(settings.sprite->name, "ButtonSecondary");
}

// The keyboard's outline is the painted rounded ring, stretched a little beyond the control, and a
// pointer presses the control through its hollow and not beside it.
TEST_F(MainMenuTest, TheFocusRingAroundAControlIsPaintedAndLetsThePointerThrough) {
    StartToMenu();
    // Settings rather than Play: a press of Play would start a match.
    const tessel::Behaviour* control = nullptr;
    for (int i = 0; i < 10 && (control == nullptr || control->gameObject().name != "SettingsButton"); ++i) {
        tessel::Input::InjectKeyDown(tessel::KeyCode::Tab);
        RunSeconds(0.1);
        control = tessel::Object::FindObjectOfType<KeyboardNavigator>()->focused();
    }
    ASSERT_NE(control, nullptr);
    ASSERT_EQ(control->gameObject().name, "SettingsButton");
    const tessel::Transform* frame = control->transform().Find("FocusFrame");
    ASSERT_NE(frame, nullptr);
    const auto* ring = frame->gameObject().GetComponent<tessel::Image>();
    ASSERT_NE(ring, nullptr);
    ASSERT_NE(ring->sprite, nullptr);
    EXPECT_EQ(ring->sprite->name, "FocusRing");
    EXPECT_EQ(ring->type, tessel::ImageType::Sliced);
    const auto outer = static_cast<const tessel::RectTransform*>(frame)->GetWorldCorners();
    const auto inner = static_cast<const tessel::RectTransform&>(control->transform()).GetWorldCorners();
    EXPECT_LT(outer[0].x, inner[0].x);
    EXPECT_GT(outer[2].x, inner[2].x);

    auto& image = *control->gameObject().GetComponent<tessel::Image>();
    const std::string face = image.sprite->name;
    // Halfway across the gap between the control and the ring's outside: not the control's.
    const float gap = (outer[2].x - inner[2].x) / 2 / (outer[2].x - outer[0].x);
    pointer.Press(tessel::PointerScript::ScreenPoint(*static_cast<const tessel::RectTransform*>(frame),
                                                     {1 - gap, 0.5f}));
    RunSeconds(0.1);
    EXPECT_EQ(image.sprite->name, face) << "the ring widens the control's reach";
    pointer.Release();
    RunSeconds(0.1);
    pointer.Press(
        tessel::PointerScript::ScreenCentre(static_cast<tessel::RectTransform&>(image.transform())));
    RunSeconds(0.1);
    EXPECT_EQ(image.sprite->name, face + "Pressed");
    pointer.Release();
}

TEST_F(MainMenuTest, TheStrengthSwitchShowsAndCyclesTheStoredLevel) {
    StartToMenu();
    auto* menu = tessel::Object::FindObjectOfType<MainMenuController>();
    ASSERT_NE(menu, nullptr);
    tessel::Animator& levels = *menu->levelAnimator;
    EXPECT_EQ(Metrics().GetVariable("bot_level").text, "normal");
    EXPECT_EQ(levels.GetCurrentStateName(), "LevelNormal");
    EXPECT_FALSE(levels.IsPlaying());
    EXPECT_EQ(menu->levelCaption->text, "Normal bots") << "the middle position is named too";

    auto& knob = static_cast<tessel::RectTransform&>(Find("LevelKnob")->transform());
    const struct {
        const char* state;
        const char* stored;
        int side;  // where the knob rests: -1 left, 0 middle, 1 right
        const char* caption;
    } taps[] = {{"LevelTurnHard", "hard", 1, "Hard bots"},
                {"LevelTurnEasy", "easy", -1, "Easy bots"},
                {"LevelTurnNormal", "normal", 0, "Normal bots"}};
    for (const auto& tap : taps) {
        TapOn("LevelSwitcher");
        RunSeconds(0.4);
        EXPECT_EQ(levels.GetCurrentStateName(), tap.state);
        EXPECT_EQ(Metrics().GetVariable("bot_level").text, tap.stored);
        EXPECT_EQ(menu->levelCaption->text, tap.caption);
        EXPECT_EQ((knob.anchoredPosition().x > 1.0f) - (knob.anchoredPosition().x < -1.0f), tap.side)
            << tap.stored;
    }
    // The seat switch is not touched by it.
    EXPECT_EQ(Variable("players_number"), 3);

    // A setting per seat, as the autoplay leaves it, shows the first bot's strength.
    Metrics().SetVariable("bot_level", std::string("normal,easy,hard"));
    menu->setLevelState(false);
    EXPECT_EQ(levels.GetCurrentStateName(), "LevelEasy");
}

TEST_F(MainMenuTest, AStoredSeatCountOtherThanThreeShowsFourAndTheFirstToggleMakesItThree) {
    StartToMenu();
    Metrics().SetVariable("players_number", 7);
    auto* menu = tessel::Object::FindObjectOfType<MainMenuController>();
    menu->setSwitchState(false);
    EXPECT_EQ(menu->switcherAnimator->GetCurrentStateName(), "SwitcherOn");
    menu->TogglePlayerNumber();
    EXPECT_EQ(menu->switcherAnimator->GetCurrentStateName(), "SwitcherTurnOff");
    EXPECT_EQ(Variable("players_number"), 3);
}

TEST_F(MainMenuTest, AnInterstitialFollowsAFinishedMatchOrEveryThirdInterruptedOne) {
    StartToMenu();
    struct Case {
        bool finished;     // showAdsInMenu
        bool interrupted;  // checkInterrupted
        int interruptedGames;
        bool advert;
    };
    const Case cases[] = {{true, false, 0, true},   {false, true, 3, true},  {false, true, 6, true},
                          {true, true, 4, true},    {false, true, 4, false}, {false, true, 0, false},
                          {false, false, 3, false}, {false, false, 0, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "finished " << c.finished << " interrupted " << c.interrupted
                                        << " count " << c.interruptedGames);
        PlayerData& profile = *G::O->PlayerData;
        profile.showAdsInMenu = c.finished;
        profile.checkInterrupted = c.interrupted;
        Metrics().SetVariable("interrupted_games", c.interruptedGames);
        EXPECT_EQ(Reopen(), c.advert);
        // An advert takes both flags; without one they stay for the next menu.
        EXPECT_EQ(profile.showAdsInMenu, c.advert ? false : c.finished);
        EXPECT_EQ(profile.checkInterrupted, c.advert ? false : c.interrupted);
        // The menu again without a new match: no second advert.
        if (c.advert) {
            EXPECT_FALSE(Reopen());
        }
    }
}

TEST_F(MainMenuTest, StartPressedTwiceWhileTheGameLoadsLoadsItOnce) {
    StartToMenu();
    int gameLoads = 0;
    const auto listener = tessel::SceneManager::sceneLoaded().AddListener(
        [&](tessel::Scene& scene, tessel::LoadSceneMode) { gameLoads += scene.name() == "Game" ? 1 : 0; });
    tessel::Ref<MainMenuController> menu = tessel::Object::FindObjectOfType<MainMenuController>();
    // Presses whose actions fall due in the same frame.
    InNextFrame([menu] {
        menu->StartGame();
        menu->StartGame();
        menu->OpenProfile();
    });
    RunSeconds(3);
    tessel::SceneManager::sceneLoaded().RemoveListener(listener);
    EXPECT_EQ(gameLoads, 1);
    EXPECT_EQ(ActiveScene(), "Game");
}

TEST_F(MainMenuTest, TheRecordsCheckRunsHalfASecondAfterTheMenuOpens) {
    StartToMenu();
    // A round of two days ago: the records check drops it from the round log.
    auto round = std::make_shared<MetricsTypes::achievements_log>();
    round->date = static_cast<int32_t>(std::time(nullptr)) - 2 * 86'400;
    round->prize = 150;
    Metrics().AddRowData(round);
    auto rounds = [&] { return Metrics().GetTableData<MetricsTypes::achievements_log>().size(); };
    ASSERT_EQ(rounds(), 1u);
    tessel::SceneManager::LoadScene("Menu");
    RunSeconds(0.4);
    EXPECT_EQ(rounds(), 1u);
    RunSeconds(0.2);
    EXPECT_EQ(rounds(), 0u);
}

TEST_F(MainMenuTest, AWindowControlPressedAgainWhileItsWindowIsUpOpensNoSecondButWhileItHidesItDoes) {
    StartToMenu();
    auto* menu = tessel::Object::FindObjectOfType<MainMenuController>();
    auto windows = [] { return tessel::Object::FindObjectsOfType<PopupController>().size(); };
    const std::pair<const char*, void (MainMenuController::*)()> controls[] = {
        {"settings", &MainMenuController::OpenSettings},
        {"rules", &MainMenuController::OpenRules},
        {"statistics", &MainMenuController::OpenStats}};
    for (auto [name, open] : controls) {
        SCOPED_TRACE(name);
        (menu->*open)();
        (menu->*open)();
        RunSeconds(0.5);
        EXPECT_EQ(windows(), 1u);
        tessel::Object::FindObjectOfType<PopupController>()->Hide();
        RunSeconds(0.3);
        (menu->*open)();  // while it hides: the player asks for it anew
        EXPECT_EQ(windows(), 2u);
        RunSeconds(1.0);
        ASSERT_EQ(windows(), 1u);
        tessel::Object::FindObjectOfType<PopupController>()->Hide();
        RunSeconds(1.1);
        EXPECT_EQ(windows(), 0u);
    }
}

TEST_F(MainMenuTest, AWindowTakesNoPressWhileItComesInAndNoneWhileItGoes) {
    StartToMenu();
    auto open = [] { return tessel::Object::FindObjectOfType<PopupController>(); };
    TapOn("RulesButton");
    ASSERT_TRUE(RunUntil([&] { return open() != nullptr; }, 1.0));
    PopupController* rules = open();
    // Escape at once, and again while it comes in: the window stays.
    tessel::Input::InjectKeyDown(tessel::KeyCode::Escape);
    RunSeconds(0.15);
    tessel::Input::InjectKeyDown(tessel::KeyCode::Escape);
    RunSeconds(0.5);
    ASSERT_EQ(open(), rules);
    EXPECT_FALSE(rules->IsHiding());
    // Settled, Escape closes it; a click on the menu right after reaches the menu.
    tessel::Input::InjectKeyDown(tessel::KeyCode::Escape);
    RunSeconds(0.25);
    ASSERT_TRUE(rules->IsHiding());
    for (double after : {0.0, 0.6}) {
        SCOPED_TRACE(after);
        RunSeconds(after);
        TapOn("StatsButton");
        RunSeconds(0.3);
        StatsWindow* stats = nullptr;
        for (StatsWindow* window : tessel::Object::FindObjectsOfType<StatsWindow>()) {
            stats = window->IsHiding() ? stats : window;
        }
        ASSERT_NE(stats, nullptr) << "the click was lost";
        stats->Hide();
        RunSeconds(0.1);
    }
}

TEST_F(MainMenuTest, EscapeOnTheMenuAsksToQuitAndTheQuitControlsEndTheGame) {
    StartToMenu();
    auto open = [] { return KeyboardNavigator::OpenWindow(); };
    auto escape = [this] {
        tessel::Input::InjectKeyDown(tessel::KeyCode::Escape);
        RunSeconds(0.5);
    };
    escape();
    ASSERT_NE(open(), nullptr) << "Escape on the menu asked nothing";
    EXPECT_EQ(open()->gameObject().name, "QuitConfirmationWindow");
    EXPECT_FALSE(tessel::Application::quitRequested());
    escape();  // the window's own Escape: Cancel
    EXPECT_EQ(open(), nullptr);
    EXPECT_FALSE(tessel::Application::quitRequested()) << "cancelled";

    // Escape while another window is in front closes that one, and asks nothing.
    TapOn("RulesButton");
    RunSeconds(0.8);
    ASSERT_NE(open(), nullptr);
    escape();
    EXPECT_EQ(open(), nullptr);
    RunSeconds(1.0);

    escape();
    ASSERT_NE(open(), nullptr);
    TapOn("QuitGameButton");
    RunSeconds(0.3);
    EXPECT_TRUE(tessel::Application::quitRequested());
    tessel::Application::CancelQuit();
}

TEST_F(MainMenuTest, TheMenusQuitControlEndsTheGame) {
    StartToMenu();
    TapOn("QuitButton");
    RunSeconds(0.3);
    EXPECT_TRUE(tessel::Application::quitRequested());
    tessel::Application::CancelQuit();
}

}  // namespace
