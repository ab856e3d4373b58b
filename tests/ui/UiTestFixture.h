#pragma once

#include <string>

#include "engine/core/Object.h"
#include "engine/core/RectTransform.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/Screen.h"
#include "support/EngineFixture.h"

namespace ui_tests {

// A headless engine with a 1920 × 1080 screen, one overlay canvas and an event system, and pointer
// gestures that each take one frame.
class UiTestFixture : public testing_support::EngineFixture {
protected:
    UiTestFixture() {
        tessel::Screen::SetSize(1920, 1080);
        canvas = &tessel::Object::CreateUI("Canvas").AddComponent<tessel::Canvas>();
        tessel::Object::Create("EventSystem").AddComponent<tessel::EventSystem>();
    }

    static tessel::RectTransform& Rect(tessel::Object& o) {
        return static_cast<tessel::RectTransform&>(o.transform());
    }

    // An image centred at the screen point (the canvas maps 1:1 onto the screen).
    tessel::Image& ImageAt(const std::string& name, tessel::Vector2 screenCentre, tessel::Vector2 size) {
        tessel::Object& o = tessel::Object::CreateUI(name, &canvas->transform());
        Rect(o).Place({0.5f, 0.5f}, size, screenCentre - tessel::Vector2{960, 540});
        return o.AddComponent<tessel::Image>();
    }

    void Pointer(tessel::Vector2 at, tessel::PointerButtonState state) {
        tessel::EventSystem::InjectPointer(at, state);
        engine->Step();
    }
    void Press(tessel::Vector2 at) { Pointer(at, tessel::PointerButtonState::Pressed); }
    void Release(tessel::Vector2 at) { Pointer(at, tessel::PointerButtonState::Released); }
    void Tap(tessel::Vector2 at) {
        Press(at);
        Release(at);
    }

    tessel::Canvas* canvas = nullptr;
};

}  // namespace ui_tests
