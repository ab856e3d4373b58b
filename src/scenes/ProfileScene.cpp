/*
 * Builds two screens on a common base: the profile screen and the screen shown while progress is
 * being reset. The profile builder creates the ProfileScreen component first, so that buttons can
 * be bound to its methods, and then fills in its references to the name field, message line, value
 * labels and confirmation as each is made. Nothing is loaded or saved here; the labels hold
 * placeholders such as "0" until something else writes them.
 */
#include "engine/core/Object.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "scenes/Controls.h"
#include "scenes/Palette.h"
#include "scenes/Scenes.h"
#include "screens/Adonis.h"
#include "screens/MainGUI.h"
#include "screens/ProfileScreen.h"
#include "ui/TextField.h"

using tessel::Color;
using tessel::Object;

namespace {

const Color kSoft = Color::FromBytes(200, 214, 204);
const Color kBox = Color::FromBytes(28, 56, 42);

// The base of both screens: a root with canvas, event system and MainGUI, and a felt backdrop
// stretched over it. The backdrop is the root's first child, and callers add their controls to the
// returned root after it.
Object& Screen(const char* name) {
    Object& root = Object::CreateUI(name);
    root.AddComponent<tessel::Canvas>();
    root.AddComponent<tessel::EventSystem>();
    root.AddComponent<MainGUI>();
    Object& background = Object::CreateUI("Background", &root.transform());
    Controls::Rect(background).Stretch();
    auto& backdrop = background.AddComponent<tessel::Image>();
    backdrop.color = Controls::kFelt;
    Controls::Dress(backdrop, "Backdrop");
    return root;
}

}  // namespace

void BuildProfileScene(tessel::Scene&) {
    Object& root = Screen("Profile");
    auto& screen = root.AddComponent<ProfileScreen>();
    // The buttons take this reference together with a pointer to a member function, so the
    // component has to be added before the first of them is made.
    tessel::Ref<ProfileScreen> target = screen;
    screen.goodColor = Controls::kGold;
    screen.badColor = Color::FromBytes(236, 130, 118);

    tessel::Text& heading =
        Controls::Label(root.transform(), "Heading", "Profile", 72, {900, 110}, {0, 420}, "profile");
    heading.color = Controls::kGold;
    heading.fontStyle = tessel::FontStyle::Bold;
    Controls::Button(root.transform(), "BackButton", "Back", "back", {240, 90}, {-780, 440}, Controls::kQuiet,
                     target, &ProfileScreen::BackToMenu);

    // The name: caption, field, save control, and the line that answers.
    Controls::Label(root.transform(), "NameCaption", "Name", 44, {260, 96}, {-660, 250}, "player_name")
        .alignment = tessel::TextAnchor::MiddleRight;
    // The field: a gold-rimmed dark box that takes the pointer.
    tessel::Image& fieldImage =
        Controls::Inset(root.transform(), "NameField", {760, 100}, {-120, 250}, Controls::kGold);
    fieldImage.raycastTarget = true;
    Object& field = fieldImage.gameObject();
    // 752 by 92 inside 760 by 100 leaves 4 units of the gold visible on every side.
    Controls::Inset(field.transform(), "Inside", {752, 92}, {0, 0}, Palette::kPanelDark);
    tessel::Text& fieldText = Controls::Label(field.transform(), "Text", "", 46, {720, 96}, {0, 0});
    fieldText.alignment = tessel::TextAnchor::MiddleLeft;
    // A long name stays on one line and may run past the label's 720 units instead of wrapping
    // onto a second line that the field has no room for.
    fieldText.horizontalOverflow = tessel::HorizontalWrapMode::Overflow;
    auto& nameField = field.AddComponent<TextField>();
    nameField.label = fieldText;
    // Typing goes a little past the longest name, so that the refusal can tell why.
    nameField.characterLimit = 24;
    // The row is laid out by hand: the field ends at x = -120 + 380 = 260 and this button starts
    // at 470 - 170 = 300, so widening either one eats into the gap of 40.
    Controls::Button(root.transform(), "SaveNameButton", "Save", "save", {340, 100}, {470, 250},
                     Controls::kGold, target, &ProfileScreen::SaveName);
    screen.nameField = nameField;
    screen.message = Controls::Label(root.transform(), "Message", "", 36, {1400, 60}, {0, 160});

    // The level and the lifetime totals, each a caption over its value.
    struct Value {
        const char* name;
        const char* caption;
        const char* key;
        // Points at the screen's own reference field, so the loop below can store each new value
        // label straight into it; the first row's label ends up in screen.levelValue.
        tessel::Ref<tessel::Text>* value;
    };
    const Value values[] = {{"Level", "Level", "level", &screen.levelValue},
                            {"Coins", "Coins", "coins", &screen.moneyValue},
                            {"Games", "Games", "games", &screen.gamesValue},
                            {"Wins", "Wins", "wins", &screen.winsValue},
                            {"Earned", "Earned", "earned", &screen.earnedValue},
                            {"Rounds", "Rounds", "rounds", &screen.roundsValue}};
    // The boxes are 270 wide and 290 apart, centred at -725, -435, -145, 145, 435 and 725, so the
    // row is symmetrical with gaps of 20. The bound and the starting x are both written for six
    // rows and must change together with the table.
    for (int i = 0; i < 6; ++i) {
        Object& box = Controls::Inset(root.transform(), std::string(values[i].name) + "Box", {270, 150},
                                      {-725.0f + 290.0f * static_cast<float>(i), -10}, kBox)
                          .gameObject();
        Controls::Label(box.transform(), "Caption", values[i].caption, 32, {260, 50}, {0, 38}, values[i].key)
            .color = kSoft;
        tessel::Text& value = Controls::Label(box.transform(), "Value", "0", 56, {260, 70}, {0, -28});
        value.fontStyle = tessel::FontStyle::Bold;
        *values[i].value = value;
    }

    Controls::Button(root.transform(), "ResetButton", "Reset progress", "reset_progress", {520, 96},
                     {0, -260}, Controls::kQuiet, target, &ProfileScreen::AskReset);

    // The confirmation, over everything, until answered.
    Object& confirm = Object::CreateUI("ResetConfirmation", &root.transform());
    Controls::Rect(confirm).Stretch();
    confirm.AddComponent<tessel::Image>().color = Color{0, 0, 0, 0.6f};
    // The panel and its buttons hang under the dimmer, so switching that one object on or off
    // shows or hides the whole confirmation.
    Object& panel = Controls::WindowPanel(confirm.transform(), "Panel", {1100, 500}, {0, 0});
    tessel::Text& title = Controls::Label(panel.transform(), "Title", "Reset progress", 48, {1000, 80},
                                          {0, 170}, "reset_progress");
    title.color = Controls::kGold;
    title.fontStyle = tessel::FontStyle::Bold;
    Controls::Label(panel.transform(), "Question", "", 38, {960, 170}, {0, 30}, "reset_progress_question")
        .color = kSoft;
    Controls::Button(panel.transform(), "ConfirmResetButton", "Reset", "reset", {320, 96}, {-190, -160},
                     Controls::kGold, target, &ProfileScreen::ConfirmReset);
    Controls::Button(panel.transform(), "CancelButton", "Cancel", "cancel", {320, 96}, {190, -160},
                     Controls::kQuiet, target, &ProfileScreen::CancelReset);
    // Hidden only once it is fully built, so the screen opens without it; the reference stored
    // next is the screen's handle for showing it again.
    confirm.SetActive(false);
    screen.resetConfirmation = confirm;
}

void BuildResetScene(tessel::Scene&) {
    Object& root = Screen("Reset");
    Controls::Label(root.transform(), "Text", "Resetting progress...", 56, {1400, 100}, {0, 0},
                    "resetting_progress")
        .color = Controls::kGold;
    // The builder itself resets nothing: it puts up the text and attaches this component.
    root.AddComponent<Adonis>();
}
