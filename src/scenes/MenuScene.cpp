#include <memory>

#include "data/SaveProblem.h"
#include "engine/anim/AnimationClip.h"
#include "engine/anim/Animator.h"
#include "engine/core/Color.h"
#include "engine/core/Object.h"
#include "engine/core/RectTransform.h"
#include "engine/scene/Resources.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "scenes/Controls.h"
#include "scenes/GameWindows.h"
#include "scenes/InfoWindows.h"
#include "scenes/Scenes.h"
#include "screens/MainGUI.h"
#include "screens/MainMenuController.h"
#include "ui/PopupGUI.h"

using tessel::Color;
using tessel::Object;
using tessel::RectTransform;

namespace {

constexpr float kKnobTravel = 52.0f;  // the knob's x either side of the track's centre

// The seat switch: the knob slides between off (left, three seats) and on (right, four), and the
// track lights up when on.
std::shared_ptr<tessel::AnimatorController> MakeSwitcherController() {
    auto clip = [](const char* name, float from, float to, float seconds) {
        auto c = std::make_shared<tessel::AnimationClip>();
        c->name = name;
        c->AddAnchoredPosition("Knob", {{0.0f, {from, 0}}, {seconds, {to, 0}}});
        Color offColour = Controls::kQuiet;
        Color onColour = Controls::kGold;
        c->AddImageColor("",
                         {{0.0f, from < 0 ? offColour : onColour}, {seconds, to < 0 ? offColour : onColour}});
        return c;
    };
    auto controller = std::make_shared<tessel::AnimatorController>();
    controller->name = "Switcher";
    controller->AddState("Idle", nullptr);
    controller->AddState("SwitcherOff", clip("SwitcherOff", -kKnobTravel, -kKnobTravel, 0.0f));
    controller->AddState("SwitcherOn", clip("SwitcherOn", kKnobTravel, kKnobTravel, 0.0f));
    controller->AddState("SwitcherTurnOn", clip("SwitcherTurnOn", -kKnobTravel, kKnobTravel, 0.15f));
    controller->AddState("SwitcherTurnOff", clip("SwitcherTurnOff", kKnobTravel, -kKnobTravel, 0.15f));
    return controller;
}

// The strength switch: the knob at the left for easy bots, in the middle for normal, at the right
// for hard; the track lights up for hard. Each press slides it on to the next strength.
std::shared_ptr<tessel::AnimatorController> MakeLevelController() {
    auto clip = [](const char* name, float from, float to, float seconds) {
        auto c = std::make_shared<tessel::AnimationClip>();
        c->name = name;
        c->AddAnchoredPosition("LevelKnob", {{0.0f, {from, 0}}, {seconds, {to, 0}}});
        auto colour = [](float x) { return x > 0 ? Controls::kGold : Controls::kQuiet; };
        c->AddImageColor("", {{0.0f, colour(from)}, {seconds, colour(to)}});
        return c;
    };
    auto controller = std::make_shared<tessel::AnimatorController>();
    controller->name = "LevelSwitcher";
    controller->AddState("Idle", nullptr);
    controller->AddState("LevelEasy", clip("LevelEasy", -kKnobTravel, -kKnobTravel, 0.0f));
    controller->AddState("LevelNormal", clip("LevelNormal", 0, 0, 0.0f));
    controller->AddState("LevelHard", clip("LevelHard", kKnobTravel, kKnobTravel, 0.0f));
    controller->AddState("LevelTurnNormal", clip("LevelTurnNormal", -kKnobTravel, 0, 0.15f));
    controller->AddState("LevelTurnHard", clip("LevelTurnHard", 0, kKnobTravel, 0.15f));
    controller->AddState("LevelTurnEasy", clip("LevelTurnEasy", kKnobTravel, -kKnobTravel, 0.15f));
    return controller;
}

}  // namespace

void BuildMenuScene(tessel::Scene&) {
    Object& root = Object::CreateUI("Menu");
    root.AddComponent<tessel::Canvas>();
    root.AddComponent<tessel::EventSystem>();
    root.AddComponent<MainGUI>();
    auto& popups = root.AddComponent<PopupGUI>();
    auto& menu = root.AddComponent<MainMenuController>();
    tessel::Ref<MainMenuController> controller = menu;

    Object& background = Object::CreateUI("Background", &root.transform());
    static_cast<RectTransform&>(background.transform()).Stretch();
    auto& backdrop = background.AddComponent<tessel::Image>();
    backdrop.color = Controls::kFelt;
    Controls::Dress(backdrop, "Backdrop");

    // The logo: the menu puts in the art of the language shown, and decodes only that one. Its text
    // stands in, and says which logo it is, while the art is missing.
    Object& title = Object::CreateUI("Logo", &root.transform());
    static_cast<RectTransform&>(title.transform()).Place({0.5f, 0.5f}, {1400, 230}, {0, 345});
    Object& logoArt = Object::CreateUI("LogoArt", &title.transform());
    Controls::Rect(logoArt).Stretch();
    auto& logoImage = logoArt.AddComponent<tessel::Image>();
    logoImage.preserveAspect = true;
    logoImage.raycastTarget = false;
    menu.logoImage = logoImage;
    auto& text = title.AddComponent<tessel::Text>();
    text.text = "\xD0\x9A\xD0\xB0\xD1\x80\xD0\xB4\xD1\x80\xD0\xBE\xD1\x83";  // "Кардроу"
    text.fontSize = 130;
    text.fontStyle = tessel::FontStyle::Bold;
    text.alignment = tessel::TextAnchor::MiddleCenter;
    text.color = Controls::kGold;
    text.raycastTarget = false;
    menu.logoText = text;
    menu.logoTextEn = "Cardrow";

    Controls::Button(root.transform(), "PlayButton", "Play", "play", {420, 120}, {0, 120}, Controls::kGold,
                     controller, &MainMenuController::StartGame);

    // Settings, rules, statistics, profile and quit in a row under the switches.
    struct Entry {
        const char* name;
        const char* caption;
        const char* key;
        void (MainMenuController::*action)();
    };
    const Entry entries[] = {{"SettingsButton", "Settings", "settings", &MainMenuController::OpenSettings},
                             {"RulesButton", "Rules", "rules", &MainMenuController::OpenRules},
                             {"StatsButton", "Statistics", "statistics", &MainMenuController::OpenStats},
                             {"ProfileButton", "Profile", "profile", &MainMenuController::OpenProfile},
                             {"QuitButton", "Quit", "quit", &MainMenuController::Quit}};
    for (int i = 0; i < 5; ++i) {
        Controls::Button(root.transform(), entries[i].name, entries[i].caption, entries[i].key, {340, 96},
                         {-712.0f + 356.0f * static_cast<float>(i), -300}, Controls::kQuiet, controller,
                         entries[i].action);
    }

    // The seat switch: "3 players" on the left, the track, "4 players" on the right.
    Object& seats = Object::CreateUI("Seats", &root.transform());
    Controls::Rect(seats).Place({0.5f, 0.5f}, {900, 90}, {0, -20});
    Controls::Label(seats.transform(), "ThreePlayers", "3 players", 40, {320, 90}, {-290, 0},
                    "three_players");
    Controls::Label(seats.transform(), "FourPlayers", "4 players", 40, {320, 90}, {290, 0}, "four_players");
    // The press animation plays on the button and the switch's own on the track inside it, so that
    // a press does not rebind the switch.
    ButtonAdvanced& button = Controls::Button<MainMenuController>(
        seats.transform(), "Switcher", "", "", {188, 80}, {0, 0}, Controls::kPanelEdge, controller,
        &MainMenuController::TogglePlayerNumber);
    Object& track = Object::CreateUI("Track", &button.transform());
    Controls::Rect(track).Place({0.5f, 0.5f}, {180, 72}, {0, 0});
    auto& trackImage = track.AddComponent<tessel::Image>();
    trackImage.color = Controls::kQuiet;
    trackImage.raycastTarget = false;
    Object& knob = Object::CreateUI("Knob", &track.transform());
    Controls::Rect(knob).Place({0.5f, 0.5f}, {60, 60}, {-kKnobTravel, 0});
    auto& knobImage = knob.AddComponent<tessel::Image>();
    knobImage.color = Color::white();
    knobImage.raycastTarget = false;
    Controls::DressSwitch(button, trackImage, knobImage);
    auto& switcher = track.AddComponent<tessel::Animator>();
    switcher.runtimeAnimatorController = MakeSwitcherController();
    menu.switcherAnimator = switcher;

    // The strength switch under it, built the same way: "Easy bots", the track, "Hard bots".
    Object& levels = Object::CreateUI("Levels", &root.transform());
    Controls::Rect(levels).Place({0.5f, 0.5f}, {900, 90}, {0, -140});
    Controls::Label(levels.transform(), "EasyBots", "Easy bots", 40, {320, 90}, {-290, 0}, "bots_easy");
    Controls::Label(levels.transform(), "HardBots", "Hard bots", 40, {320, 90}, {290, 0}, "bots_hard");
    ButtonAdvanced& levelButton = Controls::Button<MainMenuController>(
        levels.transform(), "LevelSwitcher", "", "", {188, 80}, {0, 0}, Controls::kPanelEdge, controller,
        &MainMenuController::ToggleBotLevel);
    Object& levelTrack = Object::CreateUI("LevelTrack", &levelButton.transform());
    Controls::Rect(levelTrack).Place({0.5f, 0.5f}, {180, 72}, {0, 0});
    auto& levelTrackImage = levelTrack.AddComponent<tessel::Image>();
    levelTrackImage.color = Controls::kQuiet;
    levelTrackImage.raycastTarget = false;
    Object& levelKnob = Object::CreateUI("LevelKnob", &levelTrack.transform());
    Controls::Rect(levelKnob).Place({0.5f, 0.5f}, {60, 60}, {0, 0});
    auto& levelKnobImage = levelKnob.AddComponent<tessel::Image>();
    levelKnobImage.color = Color::white();
    levelKnobImage.raycastTarget = false;
    Controls::DressSwitch(levelButton, levelTrackImage, levelKnobImage);
    auto& levelSwitcher = levelTrack.AddComponent<tessel::Animator>();
    levelSwitcher.runtimeAnimatorController = MakeLevelController();
    menu.levelAnimator = levelSwitcher;
    // The middle position has no label of its own: the level it stands at shows under it.
    tessel::Text& levelCaption =
        Controls::Label(levels.transform(), "LevelCaption", "", 30, {420, 44}, {0, -68});
    levelCaption.color = Controls::kGold;
    menu.levelCaption = levelCaption;

    // The stores have started by now; when they cannot save, the player is told, not only the log.
    if (!SaveProblem::text().empty()) {
        Controls::Label(root.transform(), "SaveNotice", "Your progress is not being saved", 34, {1700, 70},
                        {0, -420}, "progress_not_saved")
            .color = Controls::kGold;
    }

    // The windows over everything else of the menu.
    Object& windows = Object::CreateUI("Windows", &root.transform());
    Controls::Rect(windows).Stretch();
    popups.container = windows.transform();
    popups.settingsWindow = MakeSettingsWindow();
    popups.statsWindow = MakeStatsWindow();
    popups.rulesWindow = MakeRulesWindow();
    popups.quitConfirmationWindow = MakeQuitConfirmationWindow();
    MakeAchievementBanner(root, popups);
}
