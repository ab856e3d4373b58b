#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/core/Debug.h"
#include "engine/core/Engine.h"
#include "engine/core/Object.h"
#include "engine/core/RectTransform.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Screen.h"

namespace tessel::testing {

// A fresh engine on the fixed clock, a 1920 × 1080 screen and a captured log.
class UiFixture : public ::testing::Test {
protected:
    UiFixture() {
        Screen::SetSize(1920, 1080);
        Debug::AddSink(log);
    }
    ~UiFixture() override {
        Debug::RemoveSink(log);
        Screen::SetSize(1920, 1080);
    }

    // A root overlay canvas.
    Canvas& MakeCanvas(const std::string& name = "Canvas") {
        Object& o = Object::CreateUI(name);
        return o.AddComponent<Canvas>();
    }

    static RectTransform& Rect(Object& o) { return static_cast<RectTransform&>(o.transform()); }

    // An image of the size placed at `position` from the parent's centre.
    static Image& MakeImage(Transform& parent, const std::string& name, Vector2 position, Vector2 size) {
        Object& o = Object::CreateUI(name, &parent);
        Rect(o).Place({0.5f, 0.5f}, size, position);
        return o.AddComponent<Image>();
    }

    Engine engine;
    std::shared_ptr<CaptureSink> log = std::make_shared<CaptureSink>();
};

}  // namespace tessel::testing
