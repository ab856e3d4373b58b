/*
 * Checks how a canvas lays a 1920 by 1080 reference layout onto windows of other shapes, and how
 * it converts between canvas units, screen pixels and world positions. The tests set a Screen size
 * and build canvases through the UI fixture. They then bring the placement up to date by
 * UpdatePlacement, ForceUpdateCanvases or an engine step, and only after that read scale,
 * rectangles and corners. The later tests cover the draw order of root canvases and what a canvas
 * nested in another takes from its root.
 */
#include <gtest/gtest.h>

#include "engine/ui/Camera.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Screen.h"
#include "support/UiFixture.h"

namespace tessel::testing {
namespace {

using CanvasTest = testing_support::UiFixture;

// One window size and mode with the placement expected from it: scale is screen pixels per canvas
// unit, canvasSize is in canvas units and pixelRect in screen pixels, so canvasSize times scale
// gives the size of pixelRect.
struct ScalingCase {
    int width;
    int height;
    CanvasScaleMode mode;
    float scale;
    Vector2 canvasSize;
    tessel::Rect pixelRect;
};

TEST_F(CanvasTest, ScalesTheReferenceLayoutToTheWindow) {
    // Letterbox and Expand both take the smaller of width/1920 and height/1080. At 1080x1080 that
    // is 0.5625, so Letterbox covers 607.5 pixels of height and leaves (1080 - 607.5) / 2 = 236.25
    // below. Expand grows the canvas instead of leaving bars: 960x1080 gives 0.5 and a canvas of
    // 1920x2160.
    const ScalingCase cases[] = {
        {1920, 1080, CanvasScaleMode::Letterbox, 1.0f, {1920, 1080}, {0, 0, 1920, 1080}},
        {1280, 720, CanvasScaleMode::Letterbox, 2.0f / 3.0f, {1920, 1080}, {0, 0, 1280, 720}},
        {2560, 1080, CanvasScaleMode::Letterbox, 1.0f, {1920, 1080}, {320, 0, 1920, 1080}},
        {1080, 1080, CanvasScaleMode::Letterbox, 0.5625f, {1920, 1080}, {0, 236.25f, 1080, 607.5f}},
        {2560, 1080, CanvasScaleMode::Expand, 1.0f, {2560, 1080}, {0, 0, 2560, 1080}},
        {960, 1080, CanvasScaleMode::Expand, 0.5f, {1920, 2160}, {0, 0, 960, 1080}},
        {1920, 1080, CanvasScaleMode::ConstantPixelSize, 2.0f, {960, 540}, {0, 0, 1920, 1080}},
    };
    Canvas& canvas = MakeCanvas();
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message()
                     << c.width << "x" << c.height << " mode " << static_cast<int>(c.mode));
        Screen::SetSize(c.width, c.height);
        canvas.scaleMode = c.mode;
        // Set for every row, though only ConstantPixelSize may react to it: 1920x1080 at 2 pixels
        // per unit leaves 960x540 units. The other rows would show a wrong scale if it leaked into
        // them.
        canvas.constantPixelScale = 2.0f;
        canvas.UpdatePlacement();
        EXPECT_FLOAT_EQ(canvas.scaleFactor(), c.scale);
        EXPECT_FLOAT_EQ(canvas.canvasSize().x, c.canvasSize.x);
        EXPECT_FLOAT_EQ(canvas.canvasSize().y, c.canvasSize.y);
        EXPECT_FLOAT_EQ(canvas.rectTransform().size().x, c.canvasSize.x);
        tessel::Rect r = canvas.pixelRect();
        EXPECT_NEAR(r.x, c.pixelRect.x, 1e-3);
        EXPECT_NEAR(r.y, c.pixelRect.y, 1e-3);
        EXPECT_NEAR(r.width, c.pixelRect.width, 1e-3);
        EXPECT_NEAR(r.height, c.pixelRect.height, 1e-3);
        // The canvas's own corners land on the covered screen area.
        auto corners = canvas.rectTransform().GetWorldCorners();
        EXPECT_NEAR(corners[0].x, r.x, 1e-2);
        EXPECT_NEAR(corners[0].y, r.y, 1e-2);
        EXPECT_NEAR(corners[2].x, r.x + r.width, 1e-2);
        EXPECT_NEAR(corners[2].y, r.y + r.height, 1e-2);
    }
}

TEST_F(CanvasTest, PlacementFollowsAResizedScreenWithinAFrame) {
    Canvas& canvas = MakeCanvas();
    // Anchor and pivot at {1, 1} pin the image's top right corner to that of the canvas. At
    // 960x540 the scale is 0.5, so 100 units cover 50 pixels and the left edge lies at 960 - 50 =
    // 910.
    Image& image = MakeImage(canvas.transform(), "Corner", {0, 0}, {100, 100});
    image.rectTransform().SetAnchors({1, 1}, {1, 1});
    image.rectTransform().SetPivot({1, 1});
    Screen::SetSize(960, 540);
    // No explicit canvas update here: the step itself has to notice the new screen size.
    engine->Step();
    auto corners = image.rectTransform().GetWorldCorners();
    EXPECT_NEAR(corners[2].x, 960, 1e-3);
    EXPECT_NEAR(corners[2].y, 540, 1e-3);
    EXPECT_NEAR(corners[0].x, 910, 1e-3);
}

TEST_F(CanvasTest, ConvertsCanvasUnitsToScreenPixelsAndBack) {
    Screen::SetSize(2560, 1440);
    Canvas& overlay = MakeCanvas("Overlay");
    Object& camObject = Object::Create("Camera");
    // The camera stands off the origin, so a conversion that left out its position would miss the
    // expected pixels.
    camObject.transform().SetPosition({3, 4, -10});
    Camera& camera = camObject.AddComponent<Camera>();
    Object& camCanvasObject = Object::CreateUI("CameraCanvas");
    Canvas& onCamera = camCanvasObject.AddComponent<Canvas>();
    onCamera.renderMode = RenderMode::ScreenSpaceCamera;
    onCamera.worldCamera = &camera;
    Canvas::ForceUpdateCanvases();

    for (Canvas* canvas : {&overlay, &onCamera}) {
        SCOPED_TRACE(canvas->name());
        const Vector2 points[] = {{0, 0}, {1920, 1080}, {960, 540}, {100.5f, 700.25f}};
        for (Vector2 p : points) {
            // 2560 / 1920 is 4/3, so (960, 540) maps to (1280, 720). Both canvases must agree on
            // this, although one of them lies in the world in front of a camera.
            Vector2 screen = canvas->CanvasToScreenPoint(p);
            EXPECT_NEAR(screen.x, p.x * 4.0f / 3.0f, 1e-2);
            EXPECT_NEAR(screen.y, p.y * 4.0f / 3.0f, 1e-2);
            Vector2 back = canvas->ScreenToCanvasPoint(screen);
            EXPECT_NEAR(back.x, p.x, 1e-2);
            EXPECT_NEAR(back.y, p.y, 1e-2);
        }
    }
    // The camera canvas hangs planeDistance in front of its camera, filling its view.
    EXPECT_NEAR(onCamera.transform().position().z, 90, 1e-4);
    auto corners = onCamera.rectTransform().GetWorldCorners();
    EXPECT_NEAR(corners[0].y, 4 - camera.orthographicSize, 1e-4);
    EXPECT_NEAR(corners[2].y, 4 + camera.orthographicSize, 1e-4);
}

TEST_F(CanvasTest, RootCanvasesDrawCameraCanvasesFirstThenBySortingOrderThenHierarchy) {
    Object& camObject = Object::Create("Camera");
    Camera& camera = camObject.AddComponent<Camera>();
    Canvas& a = MakeCanvas("A");
    Canvas& b = MakeCanvas("B");
    Canvas& c = MakeCanvas("C");
    Canvas& world = MakeCanvas("World");
    world.renderMode = RenderMode::ScreenSpaceCamera;
    world.worldCamera = &camera;
    // The highest sorting order of all, yet this canvas must still come first, because the render
    // mode is compared before the order.
    world.sortingOrder = 50;
    a.sortingOrder = 1;
    Object& nested = Object::CreateUI("Nested", &b.transform());
    nested.AddComponent<Canvas>();

    auto order = Canvas::RootCanvasesInDrawOrder();
    // Nested has a parent canvas and so is no root: it is missing here but counted among the five
    // of allCanvases. B and C tie on sorting order and keep their hierarchy order, while A's 1
    // puts it last.
    ASSERT_EQ(order.size(), 4u);
    EXPECT_EQ(order[0], &world);
    EXPECT_EQ(order[1], &b);
    EXPECT_EQ(order[2], &c);
    EXPECT_EQ(order[3], &a);
    EXPECT_EQ(Canvas::allCanvases().size(), 5u);

    c.gameObject().SetActive(false);
    EXPECT_EQ(Canvas::RootCanvasesInDrawOrder().size(), 3u);
}

TEST_F(CanvasTest, ANestedCanvasUsesItsRootsScaleAndLeavesItsRectangleAlone) {
    Screen::SetSize(960, 540);
    Canvas& root = MakeCanvas();
    Object& inner = Object::CreateUI("Inner", &root.transform());
    static_cast<RectTransform&>(inner.transform()).Place({0.5f, 0.5f}, {300, 200}, {10, 20});
    Canvas& nested = inner.AddComponent<Canvas>();
    // On a root this call would fit the rectangle to the screen. On a nested canvas the 300x200
    // size and the (10, 20) offset have to survive it, and only the scale of 0.5 comes from the
    // root.
    nested.UpdatePlacement();
    EXPECT_FALSE(nested.isRootCanvas());
    EXPECT_EQ(&nested.rootCanvas(), &root);
    EXPECT_FLOAT_EQ(nested.scaleFactor(), 0.5f);
    EXPECT_EQ(nested.rectTransform().size(), Vector2(300, 200));
    EXPECT_EQ(nested.rectTransform().anchoredPosition(), Vector2(10, 20));
}

}  // namespace
}  // namespace tessel::testing
