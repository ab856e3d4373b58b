/*
 * Checks the conversion between screen points and a rectangle's local points, in both directions
 * and on both an overlay canvas and one drawn through a camera. Local points go to the screen and
 * back and must return unchanged; a rectangle seen edge-on must give no point at all.
 */
#include <gtest/gtest.h>

#include "engine/ui/Camera.h"
#include "engine/ui/RectTransformUtility.h"
#include "support/UiFixture.h"

namespace tessel::testing {
namespace {

using RectTransformUtilityTest = testing_support::UiFixture;

TEST_F(RectTransformUtilityTest, ScreenPointsMapIntoTurnedScaledRectanglesAndBack) {
    Object& camObject = Object::Create("Camera");
    camObject.transform().SetPosition({-7, 3, -10});
    Camera& camera = camObject.AddComponent<Camera>();
    Canvas& overlay = MakeCanvas("Overlay");
    Canvas& onCamera = MakeCanvas("OnCamera");
    onCamera.renderMode = RenderMode::ScreenSpaceCamera;
    onCamera.worldCamera = &camera;
    Screen::SetSize(1280, 720);
    // The camera and the window size were set after the canvases were made, so they have to be
    // updated before any point is converted.
    Canvas::ForceUpdateCanvases();

    for (Canvas* canvas : {&overlay, &onCamera}) {
        SCOPED_TRACE(canvas->name());
        Image& image = MakeImage(canvas->transform(), "Card", {200, -100}, {250, 400});
        RectTransform& rt = image.rectTransform();
        // With this pivot the 250 by 400 rectangle spans -50 to 200 in x and -280 to 120 in y. The
        // test points are therefore the pivot itself and two points close to opposite corners, all
        // inside.
        rt.SetPivot({0.2f, 0.7f});
        rt.SetLocalEulerAngles({0, 0, 160});
        rt.SetLocalScale({0.61f, 0.61f, 1});
        // Both directions must use the same camera, or the point would not come back to where it
        // started.
        Camera* eventCamera = canvas->eventCamera();

        const Vector2 localPoints[] = {{0, 0}, {-40, 100}, {190, -270}};
        for (Vector2 local : localPoints) {
            Vector2 screen = RectTransformUtility::WorldToScreenPoint(eventCamera, rt.TransformPoint(local));
            auto back = RectTransformUtility::ScreenPointToLocalPointInRectangle(rt, screen, eventCamera);
            // Has to stop the test on an empty result, because the next lines dereference it.
            ASSERT_TRUE(back.has_value());
            EXPECT_NEAR(back->x, local.x, 1e-2);
            EXPECT_NEAR(back->y, local.y, 1e-2);
            tessel::Rect r = rt.rect();
            bool inside = r.Contains(local);
            EXPECT_EQ(RectTransformUtility::RectangleContainsScreenPoint(rt, screen, eventCamera), inside)
                << local.x << "," << local.y;
        }
    }
}

TEST_F(RectTransformUtilityTest, ARectangleSeenEdgeOnHasNoPointUnderTheScreen) {
    Canvas& canvas = MakeCanvas();
    Image& image = MakeImage(canvas.transform(), "Flipped", {0, 0}, {100, 100});
    // A quarter turn about y makes the rectangle's plane parallel to the line of sight, so there
    // is no crossing point: the conversion returns an empty optional and the containment test must
    // answer false.
    image.transform().SetLocalEulerAngles({0, 90, 0});
    EXPECT_FALSE(
        RectTransformUtility::ScreenPointToLocalPointInRectangle(image.rectTransform(), {960, 540}, nullptr));
    EXPECT_FALSE(
        RectTransformUtility::RectangleContainsScreenPoint(image.rectTransform(), {960, 540}, nullptr));
}

}  // namespace
}  // namespace tessel::testing
