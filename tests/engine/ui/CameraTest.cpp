/*
 * Checks the conversion between screen pixels and world points for an orthographic camera, and the
 * choice of the main camera. A screen point's x and y are pixels counted from the bottom left, and
 * its z is the distance in front of the camera. The conversion tests compare against hand-worked
 * positions or go there and back; the last test switches cameras off and on to see which one is
 * picked.
 */
#include <gtest/gtest.h>

#include "engine/ui/Camera.h"
#include "engine/ui/Screen.h"
#include "support/UiFixture.h"

namespace tessel::testing {
namespace {

using CameraTest = testing_support::UiFixture;

void ExpectNear(Vector3 a, Vector3 b, float tolerance = 1e-3f) {
    EXPECT_NEAR(a.x, b.x, tolerance);
    EXPECT_NEAR(a.y, b.y, tolerance);
    EXPECT_NEAR(a.z, b.z, tolerance);
}

TEST_F(CameraTest, ScreenAndWorldPointsRoundTrip) {
    struct Case {
        Vector3 position;
        float rollDegrees;
        float size;
        int width;
        int height;
    };
    const Case cases[] = {
        {{0, 0, -10}, 0, 5, 1920, 1080},
        {{12.5f, -3, -20}, 0, 8, 1280, 720},
        {{1, 2, -5}, 30, 5.4f, 1080, 1920},
    };
    // The last point lies outside the view on purpose: the conversion must not clamp to the
    // screen.
    const Vector3 screenPoints[] = {{0, 0, 0.3f}, {960, 540, 10}, {1279, 17, 1}, {-40, 2000, 100}};
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message()
                     << "camera at " << c.position.x << "," << c.position.y << " roll " << c.rollDegrees);
        Screen::SetSize(c.width, c.height);
        Object& o = Object::Create("Camera");
        o.transform().SetPosition(c.position);
        o.transform().SetLocalEulerAngles({0, 0, c.rollDegrees});
        Camera& camera = o.AddComponent<Camera>();
        camera.orthographicSize = c.size;
        for (Vector3 s : screenPoints) {
            Vector3 world = camera.ScreenToWorldPoint(s);
            ExpectNear(camera.WorldToScreenPoint(world), s, 2e-3f);
        }
        // Removed at once, so the next case does not start with this camera still in the scene.
        DestroyImmediate(o);
    }
}

TEST_F(CameraTest, TheViewIsTwiceTheSizeHighAndCentredOnTheCamera) {
    Object& o = Object::Create("Camera");
    o.transform().SetPosition({4, 6, -10});
    Camera& camera = o.AddComponent<Camera>();
    // Half the view height, so 1080 pixels span 10 units: the top edge is at y 6 + 5 = 11, and the
    // left edge at x 4 - 8.89, about -4.89.
    camera.orthographicSize = 5;
    ExpectNear(camera.ScreenToWorldPoint({960, 540, 0}), {4, 6, -10});
    ExpectNear(camera.ScreenToWorldPoint({960, 1080, 0}), {4, 11, -10});
    ExpectNear(camera.ScreenToWorldPoint({0, 540, 0}), {4 - 5 * 1920.0f / 1080.0f, 6, -10});
    // Depth is the distance in front of the camera: the near plane sits nearClipPlane ahead.
    ExpectNear(camera.ScreenToWorldPoint({960, 540, camera.nearClipPlane}), {4, 6, -9.7f});
    EXPECT_NEAR(camera.WorldToScreenPoint({4, 6, 0}).z, 10, 1e-4);
    EXPECT_FLOAT_EQ(camera.worldUnitsPerPixel(), 10.0f / 1080.0f);
    EXPECT_FLOAT_EQ(camera.aspect(), 1920.0f / 1080.0f);
}

TEST_F(CameraTest, ARolledCameraTurnsTheScreenAxes) {
    Object& o = Object::Create("Camera");
    o.transform().SetLocalEulerAngles({0, 0, 90});
    Camera& camera = o.AddComponent<Camera>();
    // Twice 5.4 over 1080 pixels gives that scale; x 1060 is 100 pixels right of the centre, hence
    // one unit, which the 90 degree roll turns from x onto y.
    camera.orthographicSize = 5.4f;  // 1 pixel = 0.01 units
    // Screen right is world up when the camera is turned a quarter anticlockwise.
    ExpectNear(camera.ScreenToWorldPoint({1060, 540, 0}), {0, 1, 0});
}

TEST_F(CameraTest, MainIsTheFirstEnabledCameraTaggedMainCamera) {
    Object& plain = Object::Create("Plain");
    plain.AddComponent<Camera>();
    // An enabled camera without the tag does not count, even when it is the only one.
    EXPECT_EQ(Camera::main(), nullptr);

    Object& first = Object::Create("First");
    first.tag = "MainCamera";
    Camera& firstCamera = first.AddComponent<Camera>();
    Object& second = Object::Create("Second");
    second.tag = "MainCamera";
    Camera& secondCamera = second.AddComponent<Camera>();
    EXPECT_EQ(Camera::main(), &firstCamera);
    EXPECT_EQ(Camera::allCameras().size(), 3u);

    firstCamera.SetEnabled(false);
    EXPECT_EQ(Camera::main(), &secondCamera);
    // An inactive object rules its camera out just as a disabled component does, and the untagged
    // one is no fallback.
    second.SetActive(false);
    EXPECT_EQ(Camera::main(), nullptr);
    firstCamera.SetEnabled(true);
    EXPECT_EQ(Camera::main(), &firstCamera);
    DestroyImmediate(first);
    // The second camera is still inactive, so destroying the first leaves no candidate; the result
    // must be null, not a pointer to the destroyed camera.
    EXPECT_EQ(Camera::main(), nullptr);
}

}  // namespace
}  // namespace tessel::testing
