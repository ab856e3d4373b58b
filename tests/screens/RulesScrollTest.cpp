#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "engine/core/RectTransform.h"
#include "engine/input/Input.h"
#include "screens/AppFixture.h"
#include "screens/MainMenuController.h"
#include "screens/SettingsWindow.h"
#include "support/OffscreenPicture.h"
#include "ui/KeyboardNavigator.h"
#include "ui/PopupController.h"
#include "ui/PopupGUI.h"
#include "ui/TextScroll.h"

namespace screens_test {
namespace {

using tessel::Input;
using tessel::KeyCode;
using tessel::Object;

// The rules window as the player reads it: its text runs past the view, and the wheel, the touchpad
// and the keys bring the rest in.
class RulesScrollTest : public AppFixture, protected testing_support::OffscreenPicture {
protected:
    void OpenRules() {
        StartToMenu();
        Object::FindObjectOfType<MainMenuController>()->OpenRules();
        RunSeconds(0.6);
        scroll = Object::FindObjectOfType<TextScroll>();
        ASSERT_NE(scroll, nullptr);
        Shoot("rules");  // the first drawing lays the text out
        ASSERT_GT(scroll->Range(), 0.0f) << "the rules fit their view: nothing to scroll";
    }
    // Feeds the input before a frame and lets that frame run.
    void Frame(const std::function<void()>& feed) {
        feed();
        RunSeconds(1.0 / 60);
    }
    float Offset() const { return scroll->offset; }

    TextScroll* scroll = nullptr;
};

TEST_F(RulesScrollTest, TheWheelTouchpadAndKeysScrollTheRulesToTheirLastLine) {
    OpenRules();
    const float range = scroll->Range();
    const float view = static_cast<tessel::RectTransform&>(scroll->transform()).rect().height;

    Frame([] { Input::InjectScroll({0, -1}); });  // a notch towards the player: on down the text
    const float notch = Offset();
    EXPECT_GT(notch, 0.0f);
    Frame([] { Input::InjectScroll({0, -0.5f}); });  // half as far, as a touchpad gives it
    EXPECT_NEAR(Offset(), std::min(range, notch * 1.5f), 0.5f);
    Frame([] { Input::InjectScroll({0, 10}); });
    EXPECT_EQ(Offset(), 0.0f) << "no farther than the start";

    const struct {
        KeyCode key;
        float expected;
    } keys[] = {{KeyCode::End, range},
                {KeyCode::Home, 0.0f},
                {KeyCode::PageDown, std::min(range, 0.9f * view)},
                {KeyCode::PageUp, 0.0f}};
    for (const auto& k : keys) {
        Frame([&] { Input::InjectKeyDown(k.key); });
        EXPECT_NEAR(Offset(), k.expected, 0.5f) << static_cast<int>(k.key);
    }
    Frame([] { Input::InjectKeyDown(KeyCode::DownArrow); });
    const float line = Offset();
    EXPECT_GT(line, 0.0f);
    EXPECT_LT(line, notch);
    Frame([] { Input::InjectKeyDown(KeyCode::UpArrow); });
    EXPECT_EQ(Offset(), 0.0f);

    // At the end the text's last line is in the view.
    Frame([] { Input::InjectKeyDown(KeyCode::End); });
    EXPECT_FLOAT_EQ(Offset(), range);
    EXPECT_LE(scroll->text->laidOutHeight - Offset(), view + 0.5f);
    // The keys that scrolled went no farther: the focus stayed on the window's close control.
    auto* navigator = Object::FindObjectOfType<KeyboardNavigator>();
    ASSERT_NE(navigator, nullptr);
    ASSERT_NE(navigator->focused(), nullptr);
    EXPECT_EQ(navigator->focused()->gameObject().name, "CloseButton");
}

TEST_F(RulesScrollTest, AWindowOverTheRulesTakesTheWheelAndItsKeys) {
    OpenRules();
    // The settings window opened over the rules, as the factory stacks windows.
    G::O->popupGUI->ShowSettingsPopup();
    RunSeconds(0.6);
    Frame([] {
        Input::InjectScroll({0, -1});
        Input::InjectKeyDown(KeyCode::End);
    });
    EXPECT_EQ(Offset(), 0.0f);
}

}  // namespace
}  // namespace screens_test
