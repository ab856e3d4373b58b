/*
 * Checks a Button through the whole input path: a pointer event is injected, an engine step
 * delivers it, and the test looks at the click count or the image's tint. The fixture puts the
 * button image on a panel under a canvas, so the button can also be blocked through its parent.
 */
#include <gtest/gtest.h>

#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/EventSystem.h"
#include "support/UiFixture.h"

namespace tessel::testing {
namespace {

class ButtonTest : public testing_support::UiFixture {
protected:
    ButtonTest() {
        Canvas& canvas = MakeCanvas();
        Object::Create("EventSystem").AddComponent<EventSystem>();
        panel = &Object::CreateUI("Panel", &canvas.transform());
        // Centred on the 960,540 tap point, 300 by 100 covers x 810 to 1110 and y 490 to 590:
        // 1100,580 is still on it, 1200,540 is not.
        image = &MakeImage(panel->transform(), "Button", {0, 0}, {300, 100});
        button = &image->gameObject().AddComponent<Button>();
        button->onClick.AddListener([this] { ++clicks; });
    }

    // Press and release get a step each, so they arrive in separate frames.
    void Tap(Vector2 from, Vector2 to) {
        EventSystem::InjectPointer(from, PointerButtonState::Pressed);
        engine->Step();
        EventSystem::InjectPointer(to, PointerButtonState::Released);
        engine->Step();
    }

    Object* panel = nullptr;
    Image* image = nullptr;
    Button* button = nullptr;
    int clicks = 0;
};

TEST_F(ButtonTest, ClicksWhenTappedAndInteractable) {
    Tap({960, 540}, {960, 540});
    EXPECT_EQ(clicks, 1);
    Tap({960, 540}, {1100, 580});  // released elsewhere on the button
    EXPECT_EQ(clicks, 2);
    Tap({960, 540}, {1200, 540});  // released off the button
    EXPECT_EQ(clicks, 2);

    button->interactable = false;
    Tap({960, 540}, {960, 540});
    EXPECT_EQ(clicks, 2);
    // Restored before the next case, so that the parent's CanvasGroup alone has to stop the tap.
    button->interactable = true;
    auto& group = panel->AddComponent<CanvasGroup>();
    group.interactable = false;
    EXPECT_FALSE(button->IsInteractable());
    Tap({960, 540}, {960, 540});
    EXPECT_EQ(clicks, 2);
    group.interactable = true;
    button->SetEnabled(false);
    Tap({960, 540}, {960, 540});
    EXPECT_EQ(clicks, 2);
}

TEST_F(ButtonTest, ColorTintShowsTheStateOnTheTargetGraphic) {
    // The test never assigns targetGraphic: the button took the image on its own object.
    EXPECT_TRUE(button->targetGraphic == image);
    EventSystem::InjectPointer({960, 540}, PointerButtonState::Pressed);
    engine->Step();
    EXPECT_TRUE(button->isPressed());
    EXPECT_EQ(image->stateTint, button->pressedColor);
    EventSystem::InjectPointer({960, 540}, PointerButtonState::Released);
    engine->Step();
    EXPECT_EQ(image->stateTint, button->normalColor);

    button->interactable = false;
    engine->Step();
    EXPECT_EQ(image->stateTint, button->disabledColor);
    EXPECT_FLOAT_EQ(image->RenderColor().a, button->disabledColor.a);

    // Disabling resets the tint at once, with no step between, even though interactable is still
    // false.
    button->SetEnabled(false);
    EXPECT_EQ(image->stateTint, button->normalColor);
}

TEST_F(ButtonTest, TransitionNoneLeavesTheGraphicAlone) {
    button->transition = ButtonTransition::None;
    EventSystem::InjectPointer({960, 540}, PointerButtonState::Pressed);
    engine->Step();
    EXPECT_EQ(image->stateTint, Color::white());
    button->interactable = false;
    engine->Step();
    EXPECT_EQ(image->stateTint, Color::white());
}

}  // namespace
}  // namespace tessel::testing
