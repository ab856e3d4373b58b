#pragma once

#include <string>

#include "engine/core/Color.h"
#include "engine/core/Object.h"
#include "engine/core/RectTransform.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/Screen.h"
#include "support/EngineFixture.h"

namespace testing_support {

// What a UI test starts with.
enum class UiStart {
    Empty,                  // nothing but the screen
    OverlayAndEventSystem,  // a screen-filling overlay canvas (`canvas`) and an event system
};

// The engine fixture with a 1920 x 1080 screen, builders of canvases and images, and pointer
// gestures that each take one frame.
class UiFixture : public EngineFixture {
protected:
    explicit UiFixture(UiStart start = UiStart::Empty) {
        tessel::Screen::SetSize(1920, 1080);
        if (start == UiStart::OverlayAndEventSystem) {
            canvas = &MakeCanvas();
            MakeEventSystem();
        }
    }
    ~UiFixture() override { tessel::Screen::SetSize(1920, 1080); }

    static tessel::RectTransform& Rect(tessel::Object& o) {
        return static_cast<tessel::RectTransform&>(o.transform());
    }

    // A root overlay canvas.
    static tessel::Canvas& MakeCanvas(const std::string& name = "Canvas", int sortingOrder = 0) {
        tessel::Canvas& c = tessel::Object::CreateUI(name).AddComponent<tessel::Canvas>();
        c.sortingOrder = sortingOrder;
        return c;
    }

    static tessel::EventSystem& MakeEventSystem() {
        return tessel::Object::Create("EventSystem").AddComponent<tessel::EventSystem>();
    }

    // An image of the size and colour placed at `position` (canvas units) from the parent's centre.
    static tessel::Image& MakeImage(tessel::Transform& parent, const std::string& name,
                                    tessel::Vector2 position, tessel::Vector2 size,
                                    tessel::Color color = tessel::Color::white()) {
        tessel::Object& o = tessel::Object::CreateUI(name, &parent);
        Rect(o).Place({0.5f, 0.5f}, size, position);
        tessel::Image& image = o.AddComponent<tessel::Image>();
        image.color = color;
        return image;
    }

    // An image on `canvas` centred at the screen point (the overlay maps 1:1 onto the screen).
    tessel::Image& ImageAt(const std::string& name, tessel::Vector2 screenCentre, tessel::Vector2 size) {
        return MakeImage(canvas->transform(), name, screenCentre - tessel::Vector2{960, 540}, size);
    }

    // One pointer sample, then one frame.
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

    // The overlay of UiStart::OverlayAndEventSystem, else null.
    tessel::Canvas* canvas = nullptr;
};

}  // namespace testing_support
