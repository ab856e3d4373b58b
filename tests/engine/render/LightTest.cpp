#include "engine/render/Light.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <cmath>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "engine/render/CanvasRenderer.h"
#include "engine/render/SdlRenderer.h"
#include "engine/render/SoftwareRenderer.h"
#include "engine/ui/Camera.h"
#include "support/UiFixture.h"

using namespace tessel;

namespace {

constexpr float kDegrees = 3.14159265f / 180;

Vector3 AtAngle(float degrees, float distance) {
    return {distance * std::sin(degrees * kDegrees), 0, distance * std::cos(degrees * kDegrees)};
}

using LightTest = testing_support::UiFixture;

// How much of a light reaches a point: full at the light, (1 − d / range)² on the way, nothing from
// the range on; a spot also falls from its axis to nothing at half its angle.
TEST_F(LightTest, StrengthFallsOverRangeAndSpotAngle) {
    struct Case {
        const char* name;
        LightType type;
        float intensity;
        Vector3 turn;  // Euler angles of the light
        Vector3 point;
        float expected;
    };
    // At the origin, range 10; a spot faces its forward axis (+z unturned) with 30 degrees either side.
    const Case cases[] = {
        {"at the light", LightType::Point, 1, {}, {0, 0, 0}, 1},
        {"half the range", LightType::Point, 1, {}, {0, 5, 0}, 0.25f},
        {"twice as bright", LightType::Point, 2, {}, {-5, 0, 0}, 0.5f},
        {"at the range", LightType::Point, 1, {}, {0, 0, 10}, 0},
        {"beyond it", LightType::Point, 1, {}, {12, 0, 0}, 0},
        {"spot on its axis", LightType::Spot, 1, {}, {0, 0, 5}, 0.25f},
        {"spot half way to its edge", LightType::Spot, 1, {}, AtAngle(15, 5), 0.125f},
        {"spot outside its cone", LightType::Spot, 1, {}, AtAngle(40, 5), 0},
        {"spot behind", LightType::Spot, 1, {}, {0, 0, -5}, 0},
        {"spot turned to +x", LightType::Spot, 1, {0, 90, 0}, {5, 0, 0}, 0.25f},
        {"spot turned away", LightType::Spot, 1, {0, 90, 0}, {0, 0, 5}, 0},
    };
    for (const Case& c : cases) {
        Object& object = Object::Create(c.name);
        object.transform().SetEulerAngles(c.turn);
        Light& light = object.AddComponent<Light>();
        light.type = c.type;
        light.intensity = c.intensity;
        light.range = 10;
        light.spotAngle = 60;
        EXPECT_NEAR(light.Strength(c.point), c.expected, 1e-4f) << c.name;
        DestroyImmediate(object);
    }
}

// Ambient plus every enabled light, each in its colour; a disabled light or one on an inactive
// object gives nothing.
TEST_F(LightTest, IlluminationAddsTheLightsToTheAmbientLevel) {
    Light::SetAmbient(Color(0.1f, 0.1f, 0.1f));
    Object& red = Object::Create("Red");
    Light& redLight = red.AddComponent<Light>();
    redLight.color = Color(1, 0, 0);
    Object& blue = Object::Create("Blue");
    blue.transform().SetPosition({5, 0, 0});
    blue.AddComponent<Light>().color = Color(0, 0, 1);

    Color at = Light::Illumination({0, 0, 0});
    EXPECT_NEAR(at.r, 1.1f, 1e-5f);
    EXPECT_NEAR(at.g, 0.1f, 1e-5f);
    EXPECT_NEAR(at.b, 0.1f + 0.25f, 1e-5f);
    EXPECT_EQ(at.a, 1.0f);

    redLight.SetEnabled(false);
    blue.SetActive(false);
    at = Light::Illumination({0, 0, 0});
    EXPECT_NEAR(at.r, 0.1f, 1e-5f);
    EXPECT_NEAR(at.b, 0.1f, 1e-5f);
}

// The same lit scene through each backend: a white panel on a camera canvas in the dark, a light at
// its left edge, and a white square on an overlay canvas, which no light touches.
class LitFrameTest : public testing_support::UiFixture {
protected:
    LitFrameTest() {
        if (const char* old = std::getenv("SDL_VIDEODRIVER")) {
            oldDriver = old;
        }
        setenv("SDL_VIDEODRIVER", "dummy", 1);
    }
    ~LitFrameTest() override {
        if (oldDriver) {
            setenv("SDL_VIDEODRIVER", oldDriver->c_str(), 1);
        } else {
            unsetenv("SDL_VIDEODRIVER");
        }
    }

    // Builds the scene and draws one frame of 192 x 108 pixels.
    Texture2D DrawLitScene(Renderer& renderer, LightType type) {
        Object& cameraObject = Object::Create("Main Camera");
        cameraObject.tag = "MainCamera";
        Camera& camera = cameraObject.AddComponent<Camera>();
        camera.backgroundColor = Color::black();

        Canvas& world = MakeCanvas("World");
        world.renderMode = RenderMode::ScreenSpaceCamera;
        world.worldCamera = &camera;
        Image& panel = MakeImage(world.transform(), "Panel", {0, 0}, {1920, 1080});
        Canvas& overlay = MakeCanvas("Overlay", 1);
        MakeImage(overlay.transform(), "Badge", {800, 400}, {100, 100});
        Canvas::ForceUpdateCanvases();

        const RectTransform& rt = panel.rectTransform();
        const Vector3 left = rt.TransformPoint(Vector3(-960, 0, 0));
        const Vector3 right = rt.TransformPoint(Vector3(960, 0, 0));
        const float width = Vector3::Distance(left, right);
        Object& lamp = Object::Create("Lamp");
        Light& light = lamp.AddComponent<Light>();
        light.type = type;
        if (type == LightType::Point) {
            lamp.transform().SetPosition(left);
            light.range = width;
        } else {
            // In front of the left edge, facing the panel: its cone takes in the left edge, not the right.
            lamp.transform().SetPosition(left - camera.forward() * (width * 0.56f));
            light.range = width * 1.4f;
            light.spotAngle = 90;
            light.intensity = 4;
        }
        Light::SetAmbient(Color::black());

        CanvasRenderer canvasRenderer(renderer);
        canvasRenderer.DrawFrame({192, 108});
        Texture2D frame = renderer.ReadPixels();
        renderer.EndFrame();
        return frame;
    }

    static int Red(const Texture2D& frame, int x, int y) {
        return frame.pixels[(static_cast<std::size_t>(y) * frame.width + x) * 4];
    }

    std::optional<std::string> oldDriver;
};

TEST_F(LitFrameTest, BothBackendsLightCameraCanvasesAndLeaveOverlaysAlone) {
    struct Case {
        const char* name;
        std::function<std::unique_ptr<Renderer>()> make;
        LightType type;
    };
    const Case cases[] = {
        {"software, point",
         [] {
             return std::make_unique<SoftwareRenderer>(Renderer::Size{192, 108});
         },
         LightType::Point},
        {"window, point",
         [] {
             return std::make_unique<SdlRenderer>("lit", Renderer::Size{192, 108});
         },
         LightType::Point},
        {"software, spot",
         [] {
             return std::make_unique<SoftwareRenderer>(Renderer::Size{192, 108});
         },
         LightType::Spot},
        {"window, spot",
         [] {
             return std::make_unique<SdlRenderer>("lit", Renderer::Size{192, 108});
         },
         LightType::Spot},
    };
    for (const Case& c : cases) {
        auto renderer = c.make();
        const Texture2D frame = DrawLitScene(*renderer, c.type);
        ASSERT_EQ(frame.width, 192) << c.name;
        const int leftEdge = Red(frame, 1, 54);
        const int middle = Red(frame, 96, 54);
        const int rightEdge = Red(frame, 190, 54);
        EXPECT_GT(leftEdge, 60) << c.name << ": lit next to the light";
        EXPECT_LT(middle, leftEdge) << c.name << ": fainter further away";
        EXPECT_LT(rightEdge, 8) << c.name << ": dark out of reach";
        EXPECT_EQ(Red(frame, 176, 14), 255) << c.name << ": the overlay is not lit";
        engine.reset();
        engine = std::make_unique<Engine>();
    }
}

}  // namespace
