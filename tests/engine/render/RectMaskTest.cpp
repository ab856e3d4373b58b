/*
 * Draws canvases through CanvasRenderer into a software frame and checks two things: which pixels
 * nested masks let through, and what size a Text records for its lines. The mask test reads pixels
 * back from the frame. The text tests read laidOutHeight and laidOutRect, which are filled in by
 * drawing, so a frame has to be drawn after a change to the text and before its size is read.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/render/CanvasRenderer.h"
#include "engine/render/SoftwareRenderer.h"
#include "engine/ui/RectMask.h"
#include "engine/ui/Text.h"
#include "support/UiFixture.h"

namespace tessel::testing {
namespace {

// Drawn offscreen at half the reference size: a canvas unit is half a pixel, the frame's centre
// (480, 270), y down.
class RectMaskTest : public testing_support::UiFixture {
protected:
    // A fixed font file keeps the measured line heights from depending on the default font of the
    // machine.
    RectMaskTest() { software.SetFont(Font::Find("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf")); }

    // The thresholds accept nearly pure red, so a pixel of the background or of a transparent mask
    // image does not count.
    bool Red(int x, int y) const {
        const Color c = software.GetPixel(x, y);
        return c.r > 0.9f && c.g < 0.1f && c.b < 0.1f;
    }

    // Declared before the renderer, which is constructed from it; members are built in this order
    // and destroyed in reverse.
    SoftwareRenderer software{{960, 540}};
    CanvasRenderer renderer{software};
};

TEST_F(RectMaskTest, DescendantsShowOnlyInsideEveryMaskAboveThem) {
    Canvas& canvas = MakeCanvas();
    // A mask 200 x 200 units (100 pixels) in the middle, another inside it shifted right, and a
    // long red bar under both.
    Image& outer = MakeImage(canvas.transform(), "Outer", {0, 0}, {200, 200}, Color(0, 0, 0, 0));
    outer.gameObject().AddComponent<RectMask>();
    // Placed relative to Outer: 100 units right is 50 pixels, so this mask spans x 480 to 580.
    Image& inner = MakeImage(outer.transform(), "Inner", {100, 0}, {200, 200}, Color(0, 0, 0, 0));
    inner.gameObject().AddComponent<RectMask>();
    // The offset of -100 cancels Inner's 100, so the bar is centred on the canvas and would span x
    // 180 to 780 unclipped.
    MakeImage(inner.transform(), "Bar", {-100, 0}, {1200, 40}, Color(1, 0, 0));
    // A sibling after the masks draws unclipped.
    MakeImage(canvas.transform(), "After", {0, -200}, {1200, 40}, Color(1, 0, 0));
    renderer.DrawFrame({960, 540});

    // Both masks cover x 480 to 530 (the outer ends at 530, the inner starts at 480).
    EXPECT_TRUE(Red(490, 270));
    EXPECT_TRUE(Red(525, 270));
    EXPECT_FALSE(Red(470, 270)) << "outside the inner mask";
    EXPECT_FALSE(Red(540, 270)) << "outside the outer mask";
    // Within the bar's own span, which starts at 180, so it is the masks that keep it from
    // showing.
    EXPECT_FALSE(Red(200, 270));
    // The second bar lies 200 units below the centre, which is 100 pixels: row 270 + 100 = 370.
    EXPECT_TRUE(Red(200, 370)) << "the clip ends with the masked subtree";
    EXPECT_TRUE(Red(760, 370));
}

TEST_F(RectMaskTest, ADrawnTextReportsTheHeightItsLinesTook) {
    Canvas& canvas = MakeCanvas();
    Object& object = Object::CreateUI("Label", &canvas.transform());
    Rect(object).Place({0.5f, 0.5f}, {600, 1000}, {0, 0});
    Text& text = object.AddComponent<Text>();
    text.fontSize = 40;
    text.text = "one";
    EXPECT_EQ(text.laidOutHeight, 0.0f) << "not drawn yet";
    renderer.DrawFrame({960, 540});
    const float oneLine = text.laidOutHeight;
    // The bounds surround the font size of 40, so the height is in canvas units although the frame
    // is drawn at half scale.
    EXPECT_GT(oneLine, 30.0f);
    EXPECT_LT(oneLine, 70.0f);

    text.text = "one\ntwo\nthree";
    renderer.DrawFrame({960, 540});
    // Half a line of slack allows for line spacing, yet a layout of two or four lines would still
    // fail.
    EXPECT_NEAR(text.laidOutHeight, 3 * oneLine, oneLine * 0.5f);
}

TEST_F(RectMaskTest, ADrawnTextReportsTheRectangleItsLinesTook) {
    Canvas& canvas = MakeCanvas();
    Object& object = Object::CreateUI("Label", &canvas.transform());
    Text& text = object.AddComponent<Text>();
    text.fontSize = 40;
    struct Case {
        const char* what;
        const char* text;
        Vector2 box;
        TextAnchor alignment;
        HorizontalWrapMode wrap;
        bool inside;
    };
    const Case cases[] = {
        {"a word in a wide box",
         "word",
         {600, 100},
         TextAnchor::MiddleCenter,
         HorizontalWrapMode::Wrap,
         true},
        {"wrapped lines in a tall box",
         "one two three four five six",
         {200, 400},
         TextAnchor::UpperLeft,
         HorizontalWrapMode::Wrap,
         true},
        {"an unwrapped line wider than its box",
         "a line far too long",
         {120, 100},
         TextAnchor::MiddleCenter,
         HorizontalWrapMode::Overflow,
         false},
        {"lines taller than their box",
         "one two three four",
         {200, 40},
         TextAnchor::UpperLeft,
         HorizontalWrapMode::Wrap,
         false},
    };
    // One Text serves all the cases, so whatever a case varies is set again before its frame.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Rect(object).Place({0.5f, 0.5f}, c.box, {0, 0});
        text.text = c.text;
        text.alignment = c.alignment;
        text.horizontalOverflow = c.wrap;
        // Lets lines run past the bottom of the box, which the last case relies on to be reported
        // as outside.
        text.verticalOverflow = VerticalWrapMode::Overflow;
        // Drawn at the full reference size, so one canvas unit is one pixel here.
        renderer.DrawFrame({1920, 1080});
        // Qualified, because plain Rect in this fixture is the helper called above.
        const tessel::Rect laid = text.laidOutRect;
        EXPECT_GT(laid.width, 0.0f);
        EXPECT_NEAR(laid.height, text.laidOutHeight, 1e-3f);
        // The rectangle is measured from a corner of the text's own box, so inside means between 0
        // and the box size on both axes.
        const bool inside =
            laid.x >= 0 && laid.y >= 0 && laid.x + laid.width <= c.box.x && laid.y + laid.height <= c.box.y;
        EXPECT_EQ(inside, c.inside) << laid.x << "," << laid.y << " " << laid.width << "x" << laid.height;
    }
}

}  // namespace
}  // namespace tessel::testing
