/*
 * Works the profile screen inside the running application with taps, injected keys and injected
 * text, then checks the stored variables, the active scene and what the screen shows. Each test
 * begins with OpenProfile, which goes there from the menu and sets the `screen` pointer that
 * Field() and the message checks read. Loading a scene anew builds a new screen object, so the
 * pointer must be looked up again after a reset. Input takes effect as frames run, which is why a
 * step or a short wait follows it.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/input/Input.h"
#include "profile/PlayerData.h"
#include "screens/AppFixture.h"
#include "screens/ProfileScreen.h"
#include "ui/KeyboardNavigator.h"
#include "ui/TextField.h"

namespace {

using tessel::Input;
using tessel::KeyCode;

class ProfileScreenTest : public screens_test::AppFixture {
protected:
    void OpenProfile() {
        StartToMenu();
        TapOn("ProfileButton");
        ASSERT_TRUE(RunUntil([] { return ActiveScene() == "Profile"; }, 5.0));
        // The active scene can already be Profile while the loading scene is still up, so this
        // second wait holds the test back until that is gone.
        ASSERT_TRUE(
            RunUntil([] { return tessel::SceneManager::GetSceneByName("LoadingScene") == nullptr; }, 5.0));
        screen = tessel::Object::FindObjectOfType<ProfileScreen>();
        ASSERT_NE(screen, nullptr);
    }
    TextField& Field() { return *screen->nameField; }
    // A variable without text reads as an empty name, so the two cannot be told apart here.
    std::string Username() { return Metrics().GetVariable("username").text.value_or(""); }

    // A tap on a control, and the moment its action waits for.
    void Press(const std::string& control) {
        TapOn(control);
        RunSeconds(0.4);
    }

    // Not owned: the object belongs to the loaded scene, and the pointer is good only while that
    // scene stays.
    ProfileScreen* screen = nullptr;
};

TEST_F(ProfileScreenTest, ANameTypedThroughTheTextInputIsEditedAtTheCaretAndStored) {
    OpenProfile();
    EXPECT_EQ(Field().text(), "Player");
    TapOn("NameField");
    ASSERT_TRUE(Field().focused());

    // Cyrillic arrives as UTF-8 from the text input; the caret edits by characters, not bytes.
    // A frame between strokes, as typing goes.
    auto key = [&](KeyCode k) {
        Input::InjectKeyDown(k);
        engine->Step();
    };
    auto type = [&](const std::string& text) {
        Input::InjectText(text);
        engine->Step();
    };
    // "Player" has six characters, so six presses empty the field.
    for (int i = 0; i < 6; ++i) {
        key(KeyCode::Backspace);
    }
    EXPECT_EQ(Field().text(), "");
    key(KeyCode::Backspace);  // nothing left to remove
    type("Иавн");
    EXPECT_EQ(Field().text(), "Иавн");
    // The caret steps back between в and н, Backspace takes the misplaced в and leaves "Иан", and
    // one more step left puts the caret after И, where the new в makes "Иван".
    key(KeyCode::LeftArrow);
    key(KeyCode::Backspace);
    key(KeyCode::LeftArrow);
    type("в");
    key(KeyCode::End);
    type("!<b>");  // tag brackets would be read as mark-up by the label
    // Home and Delete remove the first letter and typing it again restores it, which tries the
    // caret at the start of the text.
    key(KeyCode::Home);
    key(KeyCode::Delete);
    type("И");
    key(KeyCode::End);
    EXPECT_EQ(Field().text(), "Иван!b");
    // Six characters, though the text takes 10 bytes: four Cyrillic letters of two bytes each and
    // two of one.
    EXPECT_EQ(Field().caret(), 6u);
    // While focused, the label shows the caret at its place.
    EXPECT_NE(screen->nameField->label->PlainText().find("Иван!b|"), std::string::npos)
        << screen->nameField->label->text;

    // Enter submits, as the save control does.
    Input::InjectKeyDown(KeyCode::Return);
    RunSeconds(0.05);
    EXPECT_EQ(Username(), "Иван!b");
    // The saved name has to reach the profile object in memory as well as the stored variable.
    EXPECT_EQ(G::O->PlayerData->username, "Иван!b");
    EXPECT_EQ(screen->message->text, "Name saved.");
}

TEST_F(ProfileScreenTest, AnEmptyOrOverLongNameIsRefusedWithAMessage) {
    OpenProfile();
    const std::string sixteen = "ЁжикЁжикЁжикЁжик";  // 16 characters, 32 bytes
    struct Case {
        std::string typed;
        std::string stored;  // what username holds afterwards
        std::string message;
    };
    // Spaces at the ends are dropped before the length is judged: 17 letters are refused, while 16
    // letters with three spaces around them pass and are stored bare. A space inside a name stays.
    const Case cases[] = {
        {"", "Player", "The name cannot be empty."},
        {"   ", "Player", "The name cannot be empty."},
        {sixteen + "ю", "Player", "The name can be at most 16 characters long."},
        {"  " + sixteen + " ", sixteen, "Name saved."},
        {"Anna Maria", "Anna Maria", "Name saved."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("'" + c.typed + "'");
        // Starting every case from "Player" lets a refused name show as an unchanged variable,
        // whatever the case before it stored.
        Metrics().SetVariable("username", std::string("Player"));
        Field().SetText(c.typed);
        Press("SaveNameButton");
        EXPECT_EQ(Username(), c.stored);
        EXPECT_EQ(screen->message->text, c.message);
    }
}

TEST_F(ProfileScreenTest, TheResetAsksFirstThenPutsTheProgressBackAndReturnsHere) {
    OpenProfile();
    // Values unlike those of a fresh profile, so that both a cancelled and a completed reset can
    // be recognised.
    Metrics().SetVariable("summary_games", 12);
    Metrics().SetVariable("money", 990);
    Metrics().SetVariable("username", std::string("Иван"));

    Press("ResetButton");
    ASSERT_NE(Find("ResetConfirmation"), nullptr);
    Press("CancelButton");
    EXPECT_EQ(Find("ResetConfirmation"), nullptr);
    EXPECT_EQ(Variable("summary_games"), 12);

    Press("ResetButton");
    Press("ConfirmResetButton");
    ASSERT_TRUE(RunUntil([] { return ActiveScene() == "Reset"; }, 5.0));
    EXPECT_EQ(Variable("summary_games"), 12) << "the reset waits 2 s";
    // The limit has to cover the 2 s wait as well as the load back to the profile.
    ASSERT_TRUE(RunUntil([] { return ActiveScene() == "Profile"; }, 8.0));
    EXPECT_EQ(Variable("summary_games"), 0);
    EXPECT_EQ(Username(), "Player");
    RunSeconds(1.0);
    // The reset went through another scene, so the earlier pointer is stale and the new screen has
    // to be found.
    screen = tessel::Object::FindObjectOfType<ProfileScreen>();
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(screen->gamesValue->text, "0");

    Press("BackButton");
    EXPECT_TRUE(RunUntil([] { return ActiveScene() == "Menu"; }, 5.0));
}

// The screen with the keyboard alone: the name field is a control like the others, a question the
// screen asks over its controls keeps the keys to itself, and Escape answers it or else goes back.
TEST_F(ProfileScreenTest, TheKeyboardAloneRenamesAnswersTheResetQuestionAndGoesBack) {
    OpenProfile();
    const auto key = [&](KeyCode k) {
        Input::InjectKeyDown(k);
        engine->Step();
    };
    const auto focused = [] {
        // With no control focused this gives an empty name, so a comparison fails with a readable
        // message instead of dereferencing null.
        const tessel::Behaviour* control = tessel::Object::FindObjectOfType<KeyboardNavigator>()->focused();
        return control != nullptr ? control->gameObject().name : std::string();
    };
    key(KeyCode::Tab);
    EXPECT_EQ(focused(), "BackButton");
    key(KeyCode::Tab);
    ASSERT_EQ(focused(), "NameField");
    EXPECT_FALSE(Field().focused()) << "the focus alone does not take the keyboard";
    // Tab only moves the outline onto the field; Return is what lets it take typed text.
    key(KeyCode::Return);
    ASSERT_TRUE(Field().focused());
    for (int i = 0; i < 6; ++i) {
        key(KeyCode::Backspace);
    }
    Input::InjectText("Anna");
    engine->Step();
    key(KeyCode::Tab);
    EXPECT_EQ(focused(), "SaveNameButton");
    EXPECT_FALSE(Field().focused()) << "the field kept the keyboard after the focus left it";
    // Text sent after the focus has moved on must not reach the field, so "Anna" has to stay as it
    // was.
    Input::InjectText("x");
    engine->Step();
    EXPECT_EQ(Field().text(), "Anna");
    key(KeyCode::Return);
    RunSeconds(0.4);
    EXPECT_EQ(Username(), "Anna");

    // A non-zero count would reveal a reset set off by mistake.
    Metrics().SetVariable("summary_games", 12);
    key(KeyCode::Tab);
    ASSERT_EQ(focused(), "ResetButton");
    key(KeyCode::Return);
    RunSeconds(0.4);
    ASSERT_NE(Find("ResetConfirmation"), nullptr);
    // Four presses are more than the question's two buttons, so the focus has to come round again
    // without slipping to the controls beneath.
    for (int i = 0; i < 4; ++i) {
        key(KeyCode::Tab);
        EXPECT_TRUE(focused() == "ConfirmResetButton" || focused() == "CancelButton")
            << "the keys reached " << focused() << " under the question";
    }
    // The first Escape closes the question and leaves the progress alone; with no question open,
    // the second one leaves the screen.
    key(KeyCode::Escape);
    RunSeconds(0.4);
    EXPECT_EQ(Find("ResetConfirmation"), nullptr) << "Escape did not answer the question";
    EXPECT_EQ(ActiveScene(), "Profile");
    EXPECT_EQ(Variable("summary_games"), 12);
    key(KeyCode::Escape);
    EXPECT_TRUE(RunUntil([] { return ActiveScene() == "Menu"; }, 5.0)) << "Escape did not go back";
}

}  // namespace
