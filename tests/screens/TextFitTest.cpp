/*
 * Brings each entry of a table of screens up from the menu in English and in Russian, draws it
 * offscreen and lists the labels whose text leaves its box. A case pairs a screen with a language;
 * its open function drives the app through the fixture's public helpers and reports whether the
 * screen came. Only then does Overflowing change the labels, draw and measure, because the
 * measured rectangles are filled in by the drawing. A new screen needs just one more entry in
 * kScreens.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "ads/AdsAgent.h"
#include "data/MetricsTypes/game_results.h"
#include "engine/ads/HouseAds.h"
#include "engine/ads/HouseAdsScreen.h"
#include "engine/ui/Text.h"
#include "game/GameManager.h"
#include "screens/AppFixture.h"
#include "screens/AutoPlayer.h"
#include "screens/ExitConfirmationController.h"
#include "screens/GameOverController.h"
#include "screens/MainMenuController.h"
#include "screens/ProfileScreen.h"
#include "screens/RoundOverController.h"
#include "support/OffscreenPicture.h"
#include "support/StepUntil.h"
#include "ui/ButtonAdvanced.h"

namespace screens_test {
namespace {

using tessel::Object;
using tessel::SystemLanguage;

// Declared ahead to break a circle: the fixture takes FitCase as its parameter type, FitCase
// points to a Screen, and a Screen's function takes the fixture.
struct FitCase;

// Every screen and window brought up in each language and drawn as a player sees it; every label
// the drawing lays out stays inside its box, with no line cut off below it, and a button's caption
// keeps to one line.
class TextFitTest : public AppFixture,
                    public testing::WithParamInterface<FitCase>,
                    protected testing_support::OffscreenPicture {
public:
    // The steps that bring the screens up.
    MainMenuController& Menu() { return *Object::FindObjectOfType<MainMenuController>(); }
    // The open functions are not members of the fixture, so they reach its stepping, tapping and
    // storage through public forwarders such as this one.
    bool Until(const std::function<bool()>& done, double seconds) { return RunUntil(done, seconds); }
    void Run(double seconds) { RunSeconds(seconds); }
    void Tap(const std::string& name) { TapOn(name); }
    static DataManager& Store() { return Metrics(); }

    // Plays until done holds or the 600 second limit given to RunUntil passes, and returns which
    // it was. The hook captures the local player by reference, so it has to be cleared before the
    // function returns, or the next frame would call a destroyed object.
    bool Autoplay(const std::function<bool()>& done) {
        auto player = std::make_unique<AutoPlayer>(1000);
        engine->SetInputHook([&] { player->BeforeFrame(); });
        const bool reached = RunUntil(done, 600);
        engine->SetInputHook(nullptr);
        return reached;
    }

    // Frames for up to five seconds of real time: the house ads report from a thread of their own.
    bool Wait(const std::function<bool()>& done) { return testing_support::StepUntil(*engine, done); }

    // Matches of every outcome, with a long money value, and large totals.
    static void AddMatches() {
        // A row counts as a win only above 100, so 320, 440 and 12345 are wins, while 85 is a gain
        // that is not a win. Zero and the negative values cover the rest.
        const int32_t money[] = {320, -60, 85, 0, 440, -120, 12345};
        for (int i = 0; i < 7; ++i) {
            auto row = std::make_shared<MetricsTypes::game_results>();
            row->rounds = 9 + i;
            row->duration = 845 + 300 * i;
            row->money = money[i];
            row->is_win = money[i] > 100 ? 1 : 0;
            // Each row's time lies 86,400 seconds, one day, before the previous one, so the rows
            // carry seven different days, newest first.
            row->datetime = std::to_string(1'766'000'000 - i * 86'400);
            Metrics().AddRowData(row);
        }
        // The totals are set on their own and are not the sums of the rows: the seven money values
        // add up to 13010.
        Metrics().SetVariable("summary_money", 123456);
        Metrics().SetVariable("summary_rounds", 1234);
    }

protected:
    // Draws a frame with every label let run below its box, and names each drawn label whose lines
    // leave it, with where they went. The frame is written to CARDROW_SCREENSHOT_DIR when that is set.
    std::vector<std::string> Overflowing(const std::string& picture) {
        // The list is taken once and used on both sides of the drawing, so the labels measured are
        // the same ones that were reset.
        const auto texts = Object::FindObjectsOfType<tessel::Text>();
        for (tessel::Text* text : texts) {
            text->verticalOverflow = tessel::VerticalWrapMode::Overflow;
            // An empty rectangle marks a label as not yet laid out. One that the coming frame does
            // not draw keeps zero width and is skipped below, instead of being judged by an older
            // layout.
            text->laidOutRect = {};
        }
        Shoot("fit-" + picture);
        std::vector<std::string> out;
        // Each edge may pass the box by half a unit: in a box 100 wide, text from 0 to 100.4 fits
        // and text to 100.6 is reported.
        constexpr float kSlack = 0.5f;
        for (tessel::Text* text : texts) {
            const tessel::Rect laid = text->laidOutRect;
            if (laid.width <= 0 || !text->enabled() || !text->gameObject().activeInHierarchy()) {
                continue;  // not drawn
            }
            const tessel::Vector2 box = text->rectTransform().size();
            // A button's caption reads at a glance only on one line.
            const tessel::Transform* parent = text->transform().parent();
            // Only a label directly under a ButtonAdvanced counts as a caption; one nested deeper
            // gets the box check alone.
            const bool caption =
                parent != nullptr && parent->gameObject().GetComponent<ButtonAdvanced>() != nullptr;
            if ((caption && laid.height > 1.5f * static_cast<float>(text->fontSize)) || laid.x < -kSlack ||
                laid.y < -kSlack || laid.x + laid.width > box.x + kSlack ||
                laid.y + laid.height > box.y + kSlack) {
                std::ostringstream line;
                line << text->gameObject().name << " \"" << text->PlainText() << "\": " << laid.width << "x"
                     << laid.height << " at " << laid.x << "," << laid.y << " in " << box.x << "x" << box.y;
                out.push_back(line.str());
            }
        }
        return out;
    }
};

struct Screen {
    const char* name;
    // Brings the screen up from the menu; false when it never came.
    std::function<bool(TextFitTest&)> open;
};

// The pointer goes into kScreens, which lives as long as the program, so cases can be copied
// freely.
struct FitCase {
    const Screen* screen;
    const char* language;
};

void PrintTo(const FitCase& c, std::ostream* os) {
    *os << c.screen->name << "-" << c.language;
}

// Waits first for the profile to exist and then for the loading scene to go, so that the picture
// shows the profile with no loading labels among those measured. The second wait is skipped when
// the first one fails.
bool InProfile(TextFitTest& t) {
    t.Menu().OpenProfile();
    return t.Until([] { return Object::FindObjectOfType<ProfileScreen>() != nullptr; }, 5.0) &&
           t.Until([] { return tessel::SceneManager::GetSceneByName("LoadingScene") == nullptr; }, 5.0);
}

bool AtTable(TextFitTest& t) {
    const bool up = t.Autoplay([] { return Object::FindObjectOfType<GameManager>() != nullptr; });
    t.Run(1.0);
    return up;
}

// Returns false when the sdk is not HouseAds or the ad does not load in time. Showing comes after
// loading, and the card is then waited for separately. Both waits use Wait and not Until, since
// the ads' thread works in real time.
bool ShowAd(TextFitTest& t, tessel::AdType type) {
    auto ads = std::dynamic_pointer_cast<tessel::HouseAds>(G::O->AdsAgent->sdk);
    if (!ads || !t.Wait([&] { return ads->IsLoaded(type); })) {
        return false;
    }
    if (type == tessel::AdType::Interstitial) {
        G::O->AdsAgent->ShowInterstitial();
    } else {
        G::O->AdsAgent->ShowRewardedVideo();
    }
    const bool shown = t.Wait([&] { return ads->screen()->card() != nullptr; });
    t.Run(0.2);
    return shown;
}

const Screen kScreens[] = {
    {"loading",
     [](TextFitTest& t) {
         // Takes the same way as the profile entry but stops once the loading scene exists, so the
         // frame is drawn in the middle of the change.
         t.Menu().OpenProfile();
         return t.Until([] { return tessel::SceneManager::GetSceneByName("LoadingScene") != nullptr; }, 5.0);
     }},
    {"menu", [](TextFitTest&) { return true; }},
    {"settings",
     [](TextFitTest& t) {
         t.Menu().OpenSettings();
         t.Run(1.2);
         return true;
     }},
    {"statistics",
     [](TextFitTest& t) {
         t.AddMatches();
         t.Menu().OpenStats();
         t.Run(1.2);
         return true;
     }},
    {"rules",
     [](TextFitTest& t) {
         t.Menu().OpenRules();
         t.Run(1.2);
         return true;
     }},
    {"profile", InProfile},
    {"profile-refused",
     [](TextFitTest& t) {
         if (!InProfile(t)) {
             return false;
         }
         auto* profile = Object::FindObjectOfType<ProfileScreen>();
         // The 26 characters are there to be refused, and the short run after SaveName gives the
         // window frames to show its answer before the drawing.
         profile->nameField->SetText("A name far too long for it");
         profile->SaveName();
         t.Run(0.1);
         return true;
     }},
    {"profile-reset",
     [](TextFitTest& t) {
         if (!InProfile(t)) {
             return false;
         }
         Object::FindObjectOfType<ProfileScreen>()->AskReset();
         t.Run(0.1);
         return true;
     }},
    {"table-exit",
     [](TextFitTest& t) {
         if (!AtTable(t)) {
             return false;
         }
         t.Tap("ExitButton");
         t.Run(0.6);
         return Object::FindObjectOfType<ExitConfirmationController>() != nullptr;
     }},
    {"round-over",
     [](TextFitTest& t) {
         // Autoplay starts at the menu, so the player passes through the menu and a whole round
         // before this window appears.
         const bool up =
             t.Autoplay([] { return Object::FindObjectOfType<RoundOverController>() != nullptr; });
         t.Run(0.6);
         return up;
     }},
    {"game-over",
     [](TextFitTest& t) {
         // A saved match whose first fee leaves every seat below 0.
         t.Store().SetVariable("players_number", 4);
         t.Store().SetVariable("save_last_bot_id", 1);
         for (int seat = 1; seat <= 4; ++seat) {
             t.Store().SetVariable("save_p" + std::to_string(seat) + "_points", 40);
         }
         const bool up = t.Autoplay([] { return Object::FindObjectOfType<GameOverController>() != nullptr; });
         t.Run(1.0);
         return up;
     }},
    {"interstitial", [](TextFitTest& t) { return ShowAd(t, tessel::AdType::Interstitial); }},
    {"rewarded", [](TextFitTest& t) { return ShowAd(t, tessel::AdType::RewardedVideo); }},
};

TEST_P(TextFitTest, EveryLabelStaysInsideItsBox) {
    const FitCase& c = GetParam();
    LocalizationManager::SetDeviceLanguageOverride(std::string(c.language) == "ru" ? SystemLanguage::Russian
                                                                                   : SystemLanguage::English);
    StartToMenu();
    // A screen that did not come up ends the test here, because measuring whatever is shown
    // instead could pass for the wrong reason.
    ASSERT_TRUE(c.screen->open(*this)) << c.screen->name << " never came up";
    EXPECT_EQ(Overflowing(std::string(c.screen->name) + "-" + c.language), std::vector<std::string>{});
}

// Makes the cases screen by screen, English before Russian: 13 screens in 2 languages give 26
// cases.
std::vector<FitCase> AllCases() {
    std::vector<FitCase> out;
    for (const Screen& screen : kScreens) {
        for (const char* language : {"en", "ru"}) {
            out.push_back({&screen, language});
        }
    }
    return out;
}

INSTANTIATE_TEST_SUITE_P(ScreensAndLanguages, TextFitTest, testing::ValuesIn(AllCases()),
                         [](const testing::TestParamInfo<FitCase>& info) {
                             std::string name =
                                 std::string(info.param.screen->name) + "_" + info.param.language;
                             // GoogleTest takes only letters, digits and underscores in these
                             // names, so "profile-refused" in English becomes
                             // "profile_refused_en". The picture's file keeps the hyphens.
                             for (char& ch : name) {
                                 ch = ch == '-' ? '_' : ch;
                             }
                             return name;
                         });

}  // namespace
}  // namespace screens_test
