/*
 * Builds the templates of the settings, statistics and rules windows, the row used in the
 * statistics list, and the animations of the on/off switches. The window lambdas begin with
 * WindowRoot, which makes the dimmer, controller, panel and close button, and then fill the panel.
 * Labels, animators and images are stored in the controller's fields, while input comes back
 * through handlers that hold a reference to their target. Row heights and column positions are
 * shared constants, so the list, its heads and its rows stay lined up.
 */
#include "scenes/InfoWindows.h"

#include <functional>
#include <string>
#include <vector>

#include "engine/anim/AnimationClip.h"
#include "engine/anim/Animator.h"
#include "engine/core/Object.h"
#include "engine/scene/Resources.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/ColorModifier.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectMask.h"
#include "engine/ui/VerticalLayoutGroup.h"
#include "localization/Localizator.h"
#include "profile/StatItem.h"
#include "profile/StatsWindow.h"
#include "scenes/Controls.h"
#include "scenes/TableTemplates.h"
#include "screens/GameSpeedSwitch.h"
#include "screens/SettingsWindow.h"
#include "ui/TextScroll.h"
#include "ui/VolumeControl.h"

using tessel::Color;
using tessel::Object;
using tessel::Vector2;

namespace {

// The track is 180 wide and the knob 60, so at 52 the knob reaches 52 + 30 = 82, which is 8 short
// of the track's end at 90. The knob's first position and the switch clips both use this value.
constexpr float kKnobTravel = 52.0f;  // the knob's x either side of the track's centre
const Color kSoft = Color::FromBytes(200, 214, 204);
constexpr float kRowHeight = 32.0f;
constexpr float kRowSpacing = 3.0f;
constexpr float kListWidth = 1280.0f;
// Room for 21 rows: 21 * 35 = 735, while the rows with the 20 gaps between them take 732. Change
// the count together with the length of the kept history, or the last rows run out of the list.
constexpr float kListHeight = 21 * (kRowHeight + kRowSpacing);
// The list runs from y 230 down to 230 - 735 = -505, 25 units above the bottom edge of the 1060
// high panel. Taller rows soon use that up.
constexpr float kListTop = 230.0f;  // in the panel, under the column heads
// Columns of the statistics list: x of each column's centre, and its width.
constexpr float kDateX = -440, kDateW = 320;
// Heads and row cells both take these values, so a column moves as a whole. The date spans -600 to
// -280, rounds -250 to -50, time -40 to 160 and score 170 to 430, all within the list's -640 to
// 640.
constexpr float kRoundsX = -150, kRoundsW = 200;
constexpr float kTimeX = 60, kTimeW = 200;
constexpr float kScoreX = 300, kScoreW = 260;
constexpr float kIconX = 540;

// The window's root: full screen, a dimmer that takes the pointer, the group and animator the
// window states drive, the controller and a close control. Returns the panel to fill.
template <typename Controller>
Object& WindowRoot(Object& root, Vector2 panelSize, Controller*& controller) {
    Controls::Rect(root).Stretch();
    root.AddComponent<tessel::CanvasGroup>();
    root.AddComponent<tessel::Animator>().runtimeAnimatorController =
        tessel::Resources::Load<tessel::AnimatorController>("Windows/Window");
    controller = &root.AddComponent<Controller>();
    // Fixed here because the three windows of this file all open the same way.
    controller->popupAnimationType = PopupAnimationType::WindowFullscreen;
    // Three screens wide, so that the show and hide scales never uncover an edge.
    Object& dimmer = Object::CreateUI("Dimmer", &root.transform());
    Controls::Rect(dimmer).Place({0.5f, 0.5f}, {5760, 3240}, {0, 0});
    dimmer.AddComponent<tessel::Image>().color = Color{0, 0, 0, 0.6f};
    Object& panel = Controls::WindowPanel(root.transform(), "Panel", panelSize, {0, 0});
    // The button is 84 square with its centre 66 in from both edges, so 24 units stay free between
    // it and the panel's top right corner. It is made before the caller's content, which is
    // therefore drawn over it where the two overlap.
    Controls::Button<PopupController>(panel.transform(), "CloseButton", "\xC3\x97", "", {84, 84},
                                      {panelSize.x / 2 - 66, panelSize.y / 2 - 66}, Controls::kQuiet,
                                      tessel::Ref<PopupController>(controller), &PopupController::Hide);
    return panel;
}

// The settings rows: the caption on the left, the switch, and for sound and music their volume.
constexpr float kSoundRow = 280;
// Sound, music and speed rows are 100 apart. Their controls are 80 high, which leaves 20 between
// them.
constexpr float kMusicRow = 180;
constexpr float kSpeedRow = 80;
constexpr float kLanguageRow = -30;
// Across a row, the caption spans -470 to -110, the switch -64 to 124 and the volume group 165 to
// 475, inside the panel's -500 to 500.
constexpr float kCaptionX = -290;
constexpr float kSwitchX = 30;
constexpr float kVolumeX = 320;  // the bar's centre, its step controls either side
constexpr float kVolumeBar = 150;
const Color kCaptionOff = Color::FromBytes(120, 132, 126);

// Left alignment makes captions of any length start at the same x, -470. The label is returned so
// that the caller can hand it to whatever recolours it.
tessel::Text& SwitchCaption(Object& panel, const char* name, const char* text, const char* key, float y) {
    tessel::Text& caption =
        Controls::Label(panel.transform(), name, text, 48, {360, 90}, {kCaptionX, y}, key);
    caption.alignment = tessel::TextAnchor::MiddleLeft;
    return caption;
}

// What a caller needs to connect a finished switch to its owner. The animator is a plain pointer
// meant for use while the window is being built; the owners copy both members into their own
// fields.
struct SwitchParts {
    tessel::Animator* animator = nullptr;  // on the track; its clips move the "Knob"
    // In the order button, track, knob. Their objects each carry a ColorModifier that gives the
    // look of the off state.
    std::vector<tessel::Ref<tessel::Image>> images;
};

// An on/off switch: a framed track with a knob; grey and darker while off.
SwitchParts MakeSwitch(Object& panel, const char* name, float y, std::function<void()> toggle) {
    // The button is 8 units larger than the track in both directions, so 4 units of it show around
    // the track as the frame.
    ButtonAdvanced& button = Controls::Button(panel.transform(), name, "", "", {188, 80}, {kSwitchX, y},
                                              Controls::kPanelEdge, std::move(toggle));
    Object& track = Object::CreateUI("Track", &button.transform());
    Controls::Rect(track).Place({0.5f, 0.5f}, {180, 72}, {0, 0});
    auto& trackImage = track.AddComponent<tessel::Image>();
    trackImage.color = Controls::kGold;
    // Track and knob lie over the button and must let the pointer through, or clicks would not
    // reach the toggle.
    trackImage.raycastTarget = false;
    Object& knob = Object::CreateUI("Knob", &track.transform());
    // Built at the right end, the on position, to match the modifiers that start disabled.
    Controls::Rect(knob).Place({0.5f, 0.5f}, {60, 60}, {kKnobTravel, 0});
    auto& knobImage = knob.AddComponent<tessel::Image>();
    knobImage.color = Color::white();
    knobImage.raycastTarget = false;
    Controls::DressSwitch(button, trackImage, knobImage);
    SwitchParts parts;
    // Zero saturation and a value of 0.55 make the grey, darker look. All three modifiers start
    // disabled, so a new switch looks on until its owner enables them through the returned images.
    for (tessel::Image* image : {button.GetComponent<tessel::Image>(), &trackImage, &knobImage}) {
        auto& modifier = image->gameObject().AddComponent<tessel::ColorModifier>();
        modifier.saturation = 0.0f;
        modifier.value = 0.55f;
        modifier.SetEnabled(false);
        parts.images.emplace_back(image);
    }
    // Comes without a controller. Every caller has to set runtimeAnimatorController itself, since
    // the state names differ from switch to switch.
    parts.animator = &track.AddComponent<tessel::Animator>();
    return parts;
}

// A volume in tenths: a dark bar filled in gold from the left, "−" and "+" either side.
VolumeControl& MakeVolume(Object& panel, const char* name, float y, std::function<void(float)> changed) {
    Object& group = Object::CreateUI(name, &panel.transform());
    Controls::Rect(group).Place({0.5f, 0.5f}, {kVolumeBar + 160, 80}, {kVolumeX, y});
    auto& volume = group.AddComponent<VolumeControl>();
    // Has to equal the width of the bar and of the full fill made below; all three use kVolumeBar.
    volume.barWidth = kVolumeBar;
    volume.onChange = std::move(changed);
    tessel::Image& bar =
        Controls::Inset(group.transform(), "Bar", {kVolumeBar, 26}, {0, 0}, Color::FromBytes(20, 40, 30));
    Object& fill = Object::CreateUI("Fill", &bar.transform());
    auto& fillRect = Controls::Rect(fill);
    // Anchors and pivot sit at the middle of the bar's left edge, so a change of width moves the
    // right end alone. At width 60 the fill covers the left 40% of the 150 wide bar.
    fillRect.SetAnchorMin({0.0f, 0.5f});
    fillRect.SetAnchorMax({0.0f, 0.5f});
    fillRect.SetPivot({0.0f, 0.5f});
    fillRect.SetSizeDelta({kVolumeBar, 26});
    fillRect.SetAnchoredPosition({0, 0});
    auto& fillImage = fill.AddComponent<tessel::Image>();
    fillImage.color = Controls::kGold;
    fillImage.raycastTarget = false;
    volume.fill = fillRect;
    // The handlers outlive this function, so they hold a Ref by value and test it before use. With
    // the control gone, a click does nothing.
    tessel::Ref<VolumeControl> target = volume;
    auto step = [target](int tenths) {
        // step builds a handler for one direction. The inner lambda copies target and tenths
        // because step's own argument is gone by the time a click comes.
        return [target, tenths] {
            if (target) {
                target->Step(tenths);
            }
        };
    };
    // 75 + 42 = 117. A button 64 wide there spans 85 to 149, which is 10 clear of the bar's end
    // and still inside the group's half width of 155.
    const float side = kVolumeBar / 2 + 42;
    Controls::Button(group.transform(), "Quieter", "\xE2\x88\x92", "", {64, 64}, {-side, 0}, Controls::kQuiet,
                     step(-1));
    Controls::Button(group.transform(), "Louder", "+", "", {64, 64}, {side, 0}, Controls::kQuiet, step(1));
    return volume;
}

tessel::Text& Heading(Object& panel, const std::string& text, const std::string& key, float y) {
    tessel::Text& heading = Controls::Label(panel.transform(), "Heading", text, 52, {900, 80}, {0, y}, key);
    heading.color = Controls::kGold;
    heading.fontStyle = tessel::FontStyle::Bold;
    return heading;
}

// A switch's states, named after it: its knob sits at either end or slides between them.
std::shared_ptr<tessel::AnimatorController> MakeSwitcherController(const std::string& name) {
    // Two keys move the knob from one x to the other. The resting clips have both keys at time 0
    // with the same place, so they set the knob at once. "Knob" is looked up from the animator's
    // object, so the animator must stay on the track with the knob as its child.
    auto clip = [&](const char* state, float from, float to, float seconds) {
        auto c = std::make_shared<tessel::AnimationClip>();
        c->name = name + state;
        c->AddAnchoredPosition("Knob", {{0.0f, {from, 0}}, {seconds, {to, 0}}});
        return c;
    };
    auto controller = std::make_shared<tessel::AnimatorController>();
    controller->name = name;
    controller->AddState("Idle", nullptr);
    // Sliding covers 104 units in 0.15 seconds, from -52 to 52 or back.
    for (auto& c : {clip("Off", -kKnobTravel, -kKnobTravel, 0.0f), clip("On", kKnobTravel, kKnobTravel, 0.0f),
                    clip("TurnOn", -kKnobTravel, kKnobTravel, 0.15f),
                    clip("TurnOff", kKnobTravel, -kKnobTravel, 0.15f)}) {
        // States carry the switch's name in front, such as "SoundSwitcherTurnOn". Whoever plays
        // them has to use the full name, and renaming a switch renames its states.
        controller->AddState(c->name, c);
    }
    return controller;
}

}  // namespace

// Makes a new controller at each call, with the same name and states as the one the settings
// window builds for its sound switch.
std::shared_ptr<tessel::AnimatorController> MakeSoundSwitcherController() {
    return MakeSwitcherController("SoundSwitcher");
}

tessel::Prefab MakeSettingsWindow() {
    return {"SettingsWindow", tessel::TransformKind::Rect, [](Object& root) {
                SettingsWindow* window = nullptr;
                Object& panel = WindowRoot(root, {1000, 960}, window);
                // Captured by the handlers below in place of the raw pointer, so that they can
                // tell when the window is gone.
                tessel::Ref<SettingsWindow> target = window;
                Heading(panel, "Settings", "settings", 400);

                // The sound, music and speed rows.
                window->soundText = SwitchCaption(panel, "SoundText", "Sound", "sound", kSoundRow);
                // The colours go to the controller along with the caption, which lets it recolour
                // the text when the sound is switched.
                window->soundTextOn = Color::white();
                window->soundTextOff = kCaptionOff;
                SwitchParts sound = MakeSwitch(panel, "SoundSwitcher", kSoundRow, [target] {
                    if (target) {
                        target->ToggleSound();
                    }
                });
                sound.animator->runtimeAnimatorController = MakeSwitcherController("SoundSwitcher");
                window->switcherAnimator = sound.animator;
                window->switcherImages = sound.images;
                // The bar reports its new level as a float, and the window decides what to do with
                // it. The music row is wired the same way to its own methods.
                window->soundVolume = MakeVolume(panel, "SoundVolume", kSoundRow, [target](float level) {
                    if (target) {
                        target->ChangeSoundVolume(level);
                    }
                });

                window->musicText = SwitchCaption(panel, "MusicText", "Music", "music", kMusicRow);
                SwitchParts music = MakeSwitch(panel, "MusicSwitcher", kMusicRow, [target] {
                    if (target) {
                        target->ToggleMusic();
                    }
                });
                music.animator->runtimeAnimatorController = MakeSwitcherController("MusicSwitcher");
                window->musicAnimator = music.animator;
                window->musicImages = music.images;
                window->musicVolume = MakeVolume(panel, "MusicVolume", kMusicRow, [target](float level) {
                    if (target) {
                        target->ChangeMusicVolume(level);
                    }
                });

                // Speed has a component of its own on the panel. Its caption, colours, animator
                // and images go there and not to SettingsWindow, and its handler holds a reference
                // to that component.
                auto& speed = panel.AddComponent<GameSpeedSwitch>();
                speed.caption = SwitchCaption(panel, "SpeedText", "Fast game", "fast_game", kSpeedRow);
                speed.captionOn = Color::white();
                speed.captionOff = kCaptionOff;
                tessel::Ref<GameSpeedSwitch> speedTarget = speed;
                SwitchParts speedParts = MakeSwitch(panel, "SpeedSwitcher", kSpeedRow, [speedTarget] {
                    if (speedTarget) {
                        speedTarget->ToggleSpeed();
                    }
                });
                speedParts.animator->runtimeAnimatorController = MakeSwitcherController("SpeedSwitcher");
                speed.switcherAnimator = speedParts.animator;
                speed.switcherImages = speedParts.images;

                // The language: the caption on the left, a button naming the choice on the right.
                SwitchCaption(panel, "LanguageText", "Language", "language", kLanguageRow);
                ButtonAdvanced& language = Controls::Button<SettingsWindow>(
                    panel.transform(), "LanguageButton", "System", "", {300, 80}, {160, kLanguageRow},
                    Controls::kPanelEdge, target, &SettingsWindow::ToggleLanguage);
                // Kept so that the window can rename the button after the chosen language. It
                // relies on the caption being the button's first Text.
                window->languageText = language.GetComponentsInChildren<tessel::Text>().front();

                // The links, captions a size smaller than other buttons' so the longest translation fits.
                auto linkButton = [&](const char* name, const char* caption, const char* key, Vector2 size,
                                      Vector2 at, Color fill, void (SettingsWindow::*action)()) -> Object& {
                    // action is a pointer to a SettingsWindow method, so one helper serves all
                    // three links. It returns the button's object, which the window keeps for
                    // website and support but not for privacy.
                    ButtonAdvanced& b = Controls::Button<SettingsWindow>(panel.transform(), name, caption, key,
                                                                         size, at, fill, target, action);
                    b.GetComponentsInChildren<tessel::Text>().front()->fontSize = 36;
                    return b.gameObject();
                };
                linkButton("PrivacyButton", "Privacy policy", "privacy", {800, 96}, {0, -150}, Controls::kGold,
                           &SettingsWindow::onButtonPrivacy);
                // Two links 390 wide at -205 and 205 span -400 to -10 and 10 to 400, the same
                // outer edges as the 800 wide privacy button above them.
                window->websiteButton = linkButton("WebsiteButton", "Website", "website", {390, 96},
                                                   {-205, -260}, Controls::kQuiet, &SettingsWindow::onButtonWebsite);
                window->supportButton = linkButton("SupportButton", "Support", "support", {390, 96},
                                                   {205, -260}, Controls::kQuiet, &SettingsWindow::onButtonSupport);

                window->versionString =
                    Controls::Label(panel.transform(), "VersionString", "", 28, {920, 84}, {0, -410});
                window->versionString->color = kSoft;
            }};
}

// One line of the match history. Its cells use the same column constants as the heads in
// MakeStatsWindow, and both are measured from the centre of a strip kListWidth wide, so they line
// up without further offsets.
tessel::Prefab MakeStatItemTemplate() {
    return {"StatItem", tessel::TransformKind::Rect, [](Object& root) {
                Controls::Rect(root).Place({0.5f, 1.0f}, {kListWidth, kRowHeight}, {0, 0});
                auto& background = root.AddComponent<tessel::Image>();
                background.color = Color::FromBytes(28, 56, 42);
                Controls::Dress(background, "Inset", background.color);
                auto& item = root.AddComponent<StatItem>();
                auto cell = [&](const char* name, float x, float width) {
                    return tessel::Ref<tessel::Text>(
                        Controls::Label(root.transform(), name, "", 25, {width, kRowHeight}, {x, 0}));
                };
                item.valueDate = cell("Date", kDateX, kDateW);
                item.valueRounds = cell("Rounds", kRoundsX, kRoundsW);
                item.valueTime = cell("Time", kTimeX, kTimeW);
                item.valueScore = cell("Score", kScoreX, kScoreW);
                // Right aligned like the head of its column, so that scores of different lengths
                // end at the same x, 300 + 130 = 430.
                item.valueScore->alignment = tessel::TextAnchor::MiddleRight;
                // The outcome icons share one place at the right end.
                auto icon = [&](const char* name) {
                    Object& object = Object::CreateUI(name, &root.transform());
                    // Both icons are 28 square at x 540, one on top of the other, so showing both
                    // at once would overlay them.
                    Controls::Rect(object).Place({0.5f, 0.5f}, {kRowHeight - 4, kRowHeight - 4}, {kIconX, 0});
                    auto& image = object.AddComponent<tessel::Image>();
                    image.raycastTarget = false;
                    // The object's name is also the name of the artwork, so renaming one of these
                    // objects changes the picture it asks for.
                    Controls::Dress(image, name);
                    return tessel::Ref<Object>(object);
                };
                item.iconWin = icon("IconWin");
                item.iconlose = icon("IconLose");
                item.colorWin = Color::FromBytes(246, 218, 120);
                item.colorLose = Color::FromBytes(236, 130, 118);
                item.colorNeutral = Color::white();
                item.bgColorWin = Color::FromBytes(74, 70, 30);
                item.bgColorLose = Color::FromBytes(78, 38, 36);
                item.pointsColorLose = Color::FromBytes(236, 130, 118);
                item.pointsColorWin = Color::FromBytes(246, 218, 120);
            }};
}

tessel::Prefab MakeStatsWindow() {
    // Runs when the template is made, outside the lambda, so it is done before any window is
    // filled and is not repeated for each window built.
    RegisterTableImages();
    return {
        "StatsWindow", tessel::TransformKind::Rect, [](Object& root) {
            StatsWindow* window = nullptr;
            Object& panel = WindowRoot(root, {1440, 1060}, window);
            Heading(panel, "Statistics", "statistics", 478);

            // The totals: four captions over their values.
            struct Total {
                const char* name;
                const char* caption;
                const char* key;
                // Points at the controller's field that receives the value label, so the loop can
                // fill four different fields with the same code.
                tessel::Ref<tessel::Text>* value;
            };
            const Total totals[] = {{"Wins", "Wins", "wins", &window->totalWinsValue},
                                    {"Earned", "Earned", "earned", &window->totalEarnedValue},
                                    {"Games", "Games", "games", &window->totalGamesValue},
                                    {"Rounds", "Rounds", "rounds", &window->totalRoundsValue}};
            // Boxes are 310 wide and 330 apart, at x -495, -165, 165 and 495, which leaves gaps of
            // 20. The count has to match the entries in totals.
            for (int i = 0; i < 4; ++i) {
                const float x = -495.0f + 330.0f * static_cast<float>(i);
                Object& box = Controls::Inset(panel.transform(), std::string("Total") + totals[i].name,
                                              {310, 100}, {x, 375}, Color::FromBytes(28, 56, 42))
                                  .gameObject();
                Controls::Label(box.transform(), "Caption", totals[i].caption, 26, {300, 40}, {0, 24},
                                totals[i].key)
                    .color = kSoft;
                tessel::Text& value = Controls::Label(box.transform(), "Value", "0", 40, {300, 54}, {0, -18});
                value.fontStyle = tessel::FontStyle::Bold;
                value.color = Controls::kGold;
                *totals[i].value = value;
            }

            Controls::Label(panel.transform(), "History", "Recent matches", 28, {900, 40}, {0, 298},
                            "match_history")
                .color = kSoft;
            // Column heads over the list.
            Object& head = Object::CreateUI("Columns", &panel.transform());
            // As wide as the list and centred like it, so an x means the same place in both. It
            // spans y 236 to 272, 6 units above the list's top at 230.
            Controls::Rect(head).Place({0.5f, 0.5f}, {kListWidth, 36}, {0, 254});
            // Returns the label so that the last call can change its alignment; the other three
            // ignore it.
            auto column = [&](const char* name, const char* text, const char* key, float x, float width) {
                tessel::Text& label =
                    Controls::Label(head.transform(), name, text, 24, {width, 36}, {x, 0}, key);
                label.color = kSoft;
                label.fontStyle = tessel::FontStyle::Bold;
                return &label;
            };
            column("Date", "Date", "date", kDateX, kDateW);
            column("Rounds", "Rounds", "rounds", kRoundsX, kRoundsW);
            column("Time", "Time", "time", kTimeX, kTimeW);
            column("Result", "Result", "result", kScoreX, kScoreW)->alignment =
                tessel::TextAnchor::MiddleRight;

            // Where the first row goes, under the list, so that any row covers it: it shows only while
            // the list is empty.
            Controls::Label(panel.transform(), "NoMatches", "No matches played yet.", 24,
                            {kListWidth, kRowHeight}, {0, kListTop - kRowHeight / 2}, "no_matches_yet")
                .color = kSoft;
            // The list holds the whole history the profile keeps (21 matches) without scrolling.
            Object& list = Object::CreateUI("StatsContainer", &panel.transform());
            // The position is that of the centre: 230 - 367.5 = -137.5 puts the top edge at
            // exactly kListTop.
            Controls::Rect(list).Place({0.5f, 0.5f}, {kListWidth, kListHeight},
                                       {0, kListTop - kListHeight / 2});
            auto& layout = list.AddComponent<tessel::VerticalLayoutGroup>();
            // Must be the same spacing that kListHeight was worked out with, or the full history
            // no longer fits.
            layout.spacing = kRowSpacing;
            layout.childAlignment = tessel::TextAnchor::UpperCenter;
            window->statsContainer = list.transform();
            // The row template travels with the window, which creates its rows from it under
            // statsContainer.
            window->statsItemPrefab = MakeStatItemTemplate();
        }};
}

// Has no controller class of its own: PopupController opens and hides it, and TextScroll on the
// view looks after the text.
tessel::Prefab MakeRulesWindow() {
    return {"RulesWindow", tessel::TransformKind::Rect, [](Object& root) {
                PopupController* window = nullptr;
                const Vector2 panelSize{1500, 1000};
                Object& panel = WindowRoot(root, panelSize, window);
                Heading(panel, "How to play", "rules_title", 440);

                // The text scrolls inside a masked view where it does not fit.
                const Vector2 viewSize{1360, 820};
                Object& view = Object::CreateUI("RulesView", &panel.transform());
                // The view spans y -455 to 365, so it ends 35 units below the heading's box and 45
                // above the panel's bottom edge.
                Controls::Rect(view).Place({0.5f, 0.5f}, viewSize, {-10, -45});
                // Fully transparent, so nothing of it is seen, but it gives the view a surface for
                // the pointer; the text and the bar above it do not take the pointer.
                view.AddComponent<tessel::Image>().color = Color{0, 0, 0, 0};
                view.AddComponent<tessel::RectMask>();
                auto& scroll = view.AddComponent<TextScroll>();

                Object& textObject = Object::CreateUI("RulesText", &view.transform());
                auto& textRect = Controls::Rect(textObject);
                // Stretched across the view's width and hung from its top edge, so the text grows
                // downwards from the first line.
                textRect.SetAnchorMin({0.0f, 1.0f});
                textRect.SetAnchorMax({1.0f, 1.0f});
                textRect.SetPivot({0.5f, 1.0f});
                textRect.SetSizeDelta({-40, 6000});  // clear of the bar
                // With stretched anchors, -40 makes the text 1360 - 40 = 1320 wide, and the shift
                // of -20 takes the whole margin from the right side. The bar there is 10 wide,
                // which leaves 30 units between it and the text.
                textRect.SetAnchoredPosition({-20, 0});
                auto& text = textObject.AddComponent<tessel::Text>();
                text.fontSize = 34;
                text.lineSpacing = 1.1f;
                text.alignment = tessel::TextAnchor::UpperLeft;
                // Lines past the bottom of the rect are still drawn, so a long translation is not
                // cut off there; the view's mask does the clipping.
                text.verticalOverflow = tessel::VerticalWrapMode::Overflow;
                text.color = Color::white();
                text.raycastTarget = false;
                textObject.AddComponent<Localizator>().genericTextID = "rules_text";
                scroll.text = text;

                Object& thumb = Object::CreateUI("ScrollBar", &view.transform());
                auto& thumbRect = Controls::Rect(thumb);
                // Anchors and pivot are all at the view's top right corner, so a negative y slides
                // the bar down and a change of height moves its lower end.
                thumbRect.SetAnchorMin({1.0f, 1.0f});
                thumbRect.SetAnchorMax({1.0f, 1.0f});
                thumbRect.SetPivot({1.0f, 1.0f});
                thumbRect.SetSizeDelta({10, 100});
                thumbRect.SetAnchoredPosition({0, 0});
                auto& thumbImage = thumb.AddComponent<tessel::Image>();
                thumbImage.color = Controls::kGold;
                thumbImage.raycastTarget = false;
                Controls::Dress(thumbImage, "Inset", Controls::kGold);
                // TextScroll gets the bar's rect as well as the text, so position and size of the
                // bar can follow the scrolling. The 100 high size set above is just its first
                // value.
                scroll.bar = thumbRect;
            }};
}
