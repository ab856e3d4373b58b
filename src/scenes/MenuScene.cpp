#include <memory>

#include "data/SaveProblem.h"
#include "engine/anim/AnimationClip.h"
#include "engine/anim/Animator.h"
#include "engine/core/Color.h"
#include "engine/core/Object.h"
#include "engine/core/RectTransform.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "scenes/Controls.h"
#include "scenes/Scenes.h"
#include "screens/MainMenuController.h"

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

}  // namespace

void BuildMenuScene(tessel::Scene&) {
    Object& root = Object::CreateUI("Menu");
    root.AddComponent<tessel::Canvas>();
    root.AddComponent<tessel::EventSystem>();
    auto& menu = root.AddComponent<MainMenuController>();
    tessel::Ref<MainMenuController> controller = menu;

    Object& background = Object::CreateUI("Background", &root.transform());
    static_cast<RectTransform&>(background.transform()).Stretch();
    background.AddComponent<tessel::Image>().color = Controls::kFelt;

    Object& title = Object::CreateUI("Title", &root.transform());
    static_cast<RectTransform&>(title.transform()).Place({0.5f, 0.5f}, {1200, 160}, {0, 200});
    auto& text = title.AddComponent<tessel::Text>();
    text.text = "Cardrow";
    text.fontSize = 120;
    text.fontStyle = tessel::FontStyle::Bold;
    text.alignment = tessel::TextAnchor::MiddleCenter;
    text.color = Color::white();

    Controls::Button(root.transform(), "PlayButton", "Play", "play", {420, 120}, {0, -20}, Controls::kGold,
                     controller, &MainMenuController::StartGame);

    // The seat switch: "3 players" on the left, the track, "4 players" on the right.
    Object& seats = Object::CreateUI("Seats", &root.transform());
    Controls::Rect(seats).Place({0.5f, 0.5f}, {900, 90}, {0, -190});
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
    auto& switcher = track.AddComponent<tessel::Animator>();
    switcher.runtimeAnimatorController = MakeSwitcherController();
    menu.switcherAnimator = switcher;

    // The stores have started by now; when they cannot save, the player is told, not only the log.
    if (!SaveProblem::text().empty()) {
        Controls::Label(root.transform(), "SaveNotice", "Your progress is not being saved", 34, {1700, 70},
                        {0, -450}, "progress_not_saved")
            .color = Controls::kGold;
    }
}
