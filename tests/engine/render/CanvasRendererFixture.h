#pragma once

#include <gtest/gtest.h>

#include <string>

#include "engine/core/Engine.h"
#include "engine/core/Object.h"
#include "engine/core/RectTransform.h"
#include "engine/render/CanvasRenderer.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Screen.h"

namespace tessel::testing {

// A fresh engine, a 1920 x 1080 screen and helpers to build a canvas of images.
class CanvasRendererFixture : public ::testing::Test {
protected:
    CanvasRendererFixture() { Screen::SetSize(1920, 1080); }
    ~CanvasRendererFixture() override { Screen::SetSize(1920, 1080); }

    static RectTransform& RectOf(Object& o) { return static_cast<RectTransform&>(o.transform()); }

    static Canvas& MakeCanvas(const std::string& name = "Canvas", int sortingOrder = 0) {
        Canvas& c = Object::CreateUI(name).AddComponent<Canvas>();
        c.sortingOrder = sortingOrder;
        return c;
    }

    // An image of the size and colour placed at `position` (canvas units) from the parent's centre.
    static Image& MakeImage(Transform& parent, const std::string& name, Vector2 position, Vector2 size,
                            Color color) {
        Object& o = Object::CreateUI(name, &parent);
        RectOf(o).Place({0.5f, 0.5f}, size, position);
        Image& image = o.AddComponent<Image>();
        image.color = color;
        return image;
    }

    Engine engine;
};

}  // namespace tessel::testing
