/*
 * Draws small canvases through CanvasRenderer into a NullRenderer, which records calls that the
 * tests then read back: their order, corners, colours, texture regions and clip. A test builds its
 * objects, calls Draw and inspects the result; after another Draw the record holds the new frame
 * alone. Positions are given in canvas units from the centre with y up, while recorded corners are
 * frame pixels from the top left with y down. At the default size one unit is one pixel.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/render/CanvasRenderer.h"
#include "engine/render/NullRenderer.h"
#include "engine/scene/SpriteSheet.h"
#include "engine/ui/Camera.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/ColorModifier.h"
#include "engine/ui/Shadow.h"
#include "engine/ui/Text.h"
#include "support/UiFixture.h"

namespace tessel::testing {
namespace {

void ExpectNear(Vector2 a, Vector2 b, float tolerance = 0.01f) {
    EXPECT_NEAR(a.x, b.x, tolerance);
    EXPECT_NEAR(a.y, b.y, tolerance);
}

// The default tolerance is far below one 8-bit colour step, 1/255 or about 0.004, so a visible
// difference cannot slip through.
void ExpectColor(Color a, Color b, float tolerance = 1e-4f) {
    EXPECT_NEAR(a.r, b.r, tolerance);
    EXPECT_NEAR(a.g, b.g, tolerance);
    EXPECT_NEAR(a.b, b.b, tolerance);
    EXPECT_NEAR(a.a, b.a, tolerance);
}

class CanvasRendererTest : public testing_support::UiFixture {
protected:
    // The default equals the reference size, which gives scale 1 and no bars; tests of scaling
    // pass another size.
    void Draw(Renderer::Size size = {1920, 1080}) { canvasRenderer.DrawFrame(size); }
    // Returned by value, so a result stays usable after the next Draw. Text and shadow calls are
    // left out and do not count in the sizes the tests check.
    std::vector<NullRenderer::Call> Quads() const { return null.CallsOf(NullRenderer::CallKind::Quad); }
    // Names the drawn quads by their colour's red channel, a tenth per name.
    std::string Order() const {
        std::string out;
        for (const auto& q : Quads()) {
            // Rounded because a tenth has no exact float form and a product just under a whole
            // number would be cut to the letter before. Red 0.3 gives 3 and so 'D'.
            out += static_cast<char>('A' + static_cast<int>(std::lround(q.quad.color.r * 10)));
        }
        return out;
    }
    // The inverse of Order: 'D' becomes red 0.3. Letters from 'A' to 'K' keep red within 0 to 1.
    static Color Tag(char name) { return Color(static_cast<float>(name - 'A') / 10, 0, 0); }

    // canvasRenderer is built on this object, so it is declared first and destroyed last.
    NullRenderer null{{1920, 1080}};
    CanvasRenderer canvasRenderer{null};
};

TEST_F(CanvasRendererTest, HierarchyOrderPutsLaterSiblingsOnTopAndChildrenAfterParents) {
    Canvas& canvas = MakeCanvas();
    Image& a = MakeImage(canvas.transform(), "A", {}, {10, 10}, Tag('A'));
    // D is made before B and C, so drawing in order of creation would give ADBC; a walk that
    // finishes A's children first gives ABCD.
    MakeImage(canvas.transform(), "D", {}, {10, 10}, Tag('D'));
    MakeImage(a.transform(), "B", {}, {10, 10}, Tag('B'));
    MakeImage(a.transform(), "C", {}, {10, 10}, Tag('C'));
    Draw();
    EXPECT_EQ(Order(), "ABCD");
    // Moving A takes its children along, so the whole group lands after D.
    a.transform().SetAsLastSibling();
    Draw();
    EXPECT_EQ(Order(), "DABC");
    // Counts the last frame only: two draws of four images still give 4.
    EXPECT_EQ(canvasRenderer.graphicsDrawn(), 4);
}

TEST_F(CanvasRendererTest, CanvasesDrawBySortingOrder) {
    // Created in the order 5, -1, 0, so neither creation order nor its reverse would give the
    // expected result.
    Canvas& top = MakeCanvas("Top", 5);
    Canvas& bottom = MakeCanvas("Bottom", -1);
    Canvas& middle = MakeCanvas("Middle", 0);
    MakeImage(top.transform(), "C", {}, {10, 10}, Tag('C'));
    MakeImage(bottom.transform(), "A", {}, {10, 10}, Tag('A'));
    MakeImage(middle.transform(), "B", {}, {10, 10}, Tag('B'));
    Draw();
    EXPECT_EQ(Order(), "ABC");
}

TEST_F(CanvasRendererTest, InactiveDisabledAndTransparentGraphicsAreSkipped) {
    Canvas& canvas = MakeCanvas();
    Image& hidden = MakeImage(canvas.transform(), "B", {}, {10, 10}, Tag('B'));
    // Its own object is active and its colour opaque; the inactive parent alone must hide it.
    MakeImage(hidden.transform(), "C", {}, {10, 10}, Tag('C'));  // under an inactive parent
    hidden.gameObject().SetActive(false);
    MakeImage(canvas.transform(), "D", {}, {10, 10}, Tag('D')).SetEnabled(false);
    Color clear = Tag('E');
    clear.a = 0;
    MakeImage(canvas.transform(), "E", {}, {10, 10}, clear);
    Image& faded = MakeImage(canvas.transform(), "F", {}, {10, 10}, Tag('F'));
    // The image's colour is opaque here, so only the group's zero alpha can make it vanish.
    faded.gameObject().AddComponent<CanvasGroup>().alpha = 0;
    // The one visible image comes last, which shows that skipping the others does not end the
    // walk.
    MakeImage(canvas.transform(), "G", {}, {10, 10}, Tag('G'));
    Draw();
    EXPECT_EQ(Order(), "G");
}

TEST_F(CanvasRendererTest, ImageCornersFollowPositionRotationAndScale) {
    Canvas& canvas = MakeCanvas();
    Image& image = MakeImage(canvas.transform(), "Card", {100, 50}, {200, 100}, Color::white());
    Draw();
    ASSERT_EQ(Quads().size(), 1u);
    // Corners run clockwise from the top left. The image's centre is (960 + 100, 540 - 50) =
    // (1060, 490), and half its size is 100 by 50.
    auto c = Quads()[0].quad.corners;
    // Canvas centre is the frame centre (960, 540); y grows downwards in the frame.
    ExpectNear(c[0], {960, 440});
    ExpectNear(c[1], {1160, 440});
    ExpectNear(c[2], {1160, 540});
    ExpectNear(c[3], {960, 540});

    image.transform().SetLocalEulerAngles({0, 0, 90});  // a quarter turn anticlockwise on screen
    image.transform().SetLocalScale({2, 2, 1});
    Draw();
    c = Quads()[0].quad.corners;
    // Centre (1060, 490); the top-left corner, 200 left and 100 up when scaled, turns to 100 left, 200 down.
    ExpectNear(c[0], {960, 690});
    // The opposite corner, 200 right and 100 down once scaled, turns to 100 right and 200 up.
    ExpectNear(c[2], {1160, 290});
}

TEST_F(CanvasRendererTest, LetterboxScalesTheReferenceLayoutAndClipsToIt) {
    Canvas& canvas = MakeCanvas();
    Object& full = Object::CreateUI("Full", &canvas.transform());
    Rect(full).Stretch();
    full.AddComponent<Image>();
    Draw({1000, 1000});
    ASSERT_EQ(Quads().size(), 1u);
    const auto call = Quads()[0];
    // A square frame is narrower than the layout, so the width sets the scale: 1000 / 1920 is
    // about 0.521. The layout is then 562.5 pixels high, which leaves bars of 218.75 above and
    // below.
    float scale = 1000.0f / 1920.0f;
    float top = (1000 - 1080 * scale) / 2;
    ExpectNear(call.quad.corners[0], {0, top}, 0.05f);
    ExpectNear(call.quad.corners[2], {1000, 1000 - top}, 0.05f);
    ASSERT_TRUE(call.clip.has_value());
    EXPECT_NEAR(call.clip->y, top, 0.05f);
    EXPECT_NEAR(call.clip->height, 1080 * scale, 0.05f);
    // The renderer is told the whole frame's size, bars included, not the size of the layout.
    EXPECT_EQ(null.frameSize(), (Renderer::Size{1000, 1000}));
}

TEST_F(CanvasRendererTest, MainCameraClearsTheLetterboxedAreaOnly) {
    Object& cam = Object::Create("Main Camera");
    cam.tag = "MainCamera";
    cam.AddComponent<Camera>().backgroundColor = Color(0, 0, 1);
    MakeCanvas();
    canvasRenderer.letterboxColor = Color(0.1f, 0.1f, 0.1f);
    // The width fits at scale 1, so the 120 extra rows split into two bars of 60 and the layout
    // covers y 60 to 1140.
    Draw({1920, 1200});
    // The clear fills the whole frame and so takes the bars' colour. The camera's background comes
    // as a quad over the layout, the only one here because the canvas is empty.
    EXPECT_EQ(null.clearColor(), Color(0.1f, 0.1f, 0.1f));
    ASSERT_EQ(Quads().size(), 1u);
    ExpectColor(Quads()[0].quad.color, Color(0, 0, 1));
    ExpectNear(Quads()[0].quad.corners[0], {0, 60});
    ExpectNear(Quads()[0].quad.corners[2], {1920, 1140});
}

TEST_F(CanvasRendererTest, TintTimesNestedGroupOpacity) {
    Canvas& canvas = MakeCanvas();
    Object& panel = Object::CreateUI("Panel", &canvas.transform());
    panel.AddComponent<CanvasGroup>().alpha = 0.5f;
    Image& image = MakeImage(panel.transform(), "Card", {}, {10, 10}, Color(0.4f, 0.4f, 0.4f, 0.8f));
    image.gameObject().AddComponent<CanvasGroup>().alpha = 0.5f;
    image.stateTint = Color(0.5f, 1, 1, 1);
    Draw();
    ASSERT_EQ(Quads().size(), 1u);
    // Red is 0.4 × 0.5 from the tint. Opacity multiplies the image's alpha by both groups: 0.8 ×
    // 0.5 × 0.5 = 0.2.
    ExpectColor(Quads()[0].quad.color, Color(0.2f, 0.4f, 0.4f, 0.2f));
}

TEST_F(CanvasRendererTest, SpriteRegionAndFillAreDrawnFromTheSheet) {
    auto texture = std::make_shared<Texture2D>();
    texture->width = 64;
    texture->height = 32;
    texture->pixels.assign(64 * 32 * 4, 255);
    auto sprite = std::make_shared<Sprite>();
    sprite->texture = texture;
    // The right half of the sheet, so a renderer that ignored the region and took the whole
    // texture would fail.
    sprite->rect = tessel::Rect(32, 0, 32, 32);
    Canvas& canvas = MakeCanvas();
    Image& image = MakeImage(canvas.transform(), "Bar", {}, {100, 20}, Color::white());
    image.sprite = sprite;
    Draw();
    ASSERT_EQ(Quads().size(), 1u);
    EXPECT_EQ(Quads()[0].texture, texture);
    EXPECT_EQ(Quads()[0].quad.source, tessel::Rect(32, 0, 32, 32));

    image.type = ImageType::Filled;
    // Source rows count from the top, so keeping the bottom 8 of 32 rows starts at 32 - 8 = 24.
    image.fillMethod = FillMethod::Vertical;
    image.fillAmount = 0.25f;  // the bottom quarter: texture rows 24 to 32
    Draw();
    EXPECT_EQ(Quads()[0].quad.source, tessel::Rect(32, 24, 32, 8));
}

TEST_F(CanvasRendererTest, SlicedImageKeepsItsBorderAndStretchesTheRest) {
    // A 40×20 sprite with margins 10 left, 6 right, 4 top, 2 bottom, at (100, 50) in its texture.
    auto texture = std::make_shared<Texture2D>();
    texture->width = 200;
    texture->height = 100;
    texture->pixels.assign(200 * 100 * 4, 255);
    auto sprite = std::make_shared<Sprite>();
    sprite->texture = texture;
    sprite->rect = tessel::Rect(100, 50, 40, 20);
    // Four different margins, so mixing up any two of them moves an edge that is checked.
    sprite->border = {10, 6, 4, 2};
    Canvas& canvas = MakeCanvas();
    Image& image = MakeImage(canvas.transform(), "Frame", {}, {400, 200}, Color::white());
    image.sprite = sprite;
    image.type = ImageType::Sliced;

    // Neighbouring parts share an edge in these lists, so a gap or an overlap fails. In the first
    // case the image spans x 760 to 1160: the left margin of 10 ends at 770 and the right one of 6
    // starts at 1154.
    struct Case {
        const char* what;
        Vector2 size;
        // Divides the drawn margins: at 2 the left margin of 10 takes 5 units.
        float multiplier;
        // Frame x of the column edges and y of the row edges (top down) of the drawn parts.
        std::vector<float> columns;
        std::vector<float> rows;
    };
    // The image is centred on the 1920×1080 frame.
    const Case cases[] = {
        {"margins at their size", {400, 200}, 1, {760, 770, 1154, 1160}, {440, 444, 638, 640}},
        {"margins halved", {400, 200}, 2, {760, 765, 1157, 1160}, {440, 442, 639, 640}},
        // 8 units for 16 of margin: both shrink by half, no middle column; rows keep theirs.
        {"margins wider than the image", {8, 200}, 1, {956, 961, 964}, {440, 444, 638, 640}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Rect(image.gameObject()).SetSizeDelta(c.size);
        image.pixelsPerUnitMultiplier = c.multiplier;
        Draw();
        const auto quads = Quads();
        // n edges bound n - 1 parts: four by four edges give 9 quads, and the narrow case, with
        // three column edges, gives 2 × 3 = 6. It is fatal because the loops below index by these
        // counts.
        ASSERT_EQ(quads.size(), (c.columns.size() - 1) * (c.rows.size() - 1));
        std::size_t i = 0;
        // Parts go row by row from the bottom, left to right; corners start top-left.
        for (std::size_t row = c.rows.size() - 1; row > 0; --row) {
            for (std::size_t column = 0; column + 1 < c.columns.size(); ++column, ++i) {
                ExpectNear(quads[i].quad.corners[0], {c.columns[column], c.rows[row - 1]});
                ExpectNear(quads[i].quad.corners[2], {c.columns[column + 1], c.rows[row]});
                EXPECT_EQ(quads[i].texture, texture);
            }
        }
    }

    // The parts' sources tile the sprite: margins from its edges, the middle between.
    Rect(image.gameObject()).SetSizeDelta({400, 200});
    // Size and multiplier go back to the first case, since the last one drew only six parts.
    image.pixelsPerUnitMultiplier = 1;
    Draw();
    const auto quads = Quads();
    ASSERT_EQ(quads.size(), 9u);
    const auto expectSource = [&](std::size_t part, tessel::Rect want) {
        SCOPED_TRACE(part);
        const tessel::Rect got = quads[part].quad.source;
        ExpectNear({got.x, got.y}, {want.x, want.y}, 1e-3f);
        ExpectNear(got.size(), want.size(), 1e-3f);
    };
    // The sprite covers x 100 to 140 and y 50 to 70 of the texture. The bottom row therefore
    // starts at 70 - 2 = 68 and the right column at 140 - 6 = 134; the middle is 40 - 10 - 6 = 24
    // wide and 20 - 4 - 2 = 14 high.
    expectSource(0, {100, 68, 10, 2});   // bottom-left
    expectSource(4, {110, 54, 24, 14});  // middle
    expectSource(8, {134, 50, 6, 4});    // top-right

    // Without a sprite, or not sliced, one quad as before.
    image.type = ImageType::Simple;
    // The sprite still has its border; the image type alone decides whether it is cut up.
    Draw();
    ASSERT_EQ(Quads().size(), 1u);
    EXPECT_EQ(Quads()[0].quad.source, tessel::Rect(100, 50, 40, 20));
}

TEST_F(CanvasRendererTest, ShadowIsDrawnBehindItsImageSoftAndOffset) {
    Canvas& canvas = MakeCanvas();
    Image& card = MakeImage(canvas.transform(), "Card", {}, {250, 393}, Color::white());
    Shadow& shadow = card.gameObject().AddComponent<Shadow>();
    shadow.size = 32;
    shadow.offsetAngle = 90;  // straight down
    shadow.offsetDistance = 20;
    shadow.color = Color(0, 0, 0, 0.85882354f);
    card.gameObject().AddComponent<CanvasGroup>().alpha = 0.5f;
    Draw({960, 540});  // half the reference size: canvas units are half a pixel
    ASSERT_EQ(null.calls().size(), 2u);
    // What is drawn first lies underneath, so the shadow has to come before its image.
    ASSERT_EQ(null.calls()[0].kind, NullRenderer::CallKind::Shadow);
    ASSERT_EQ(null.calls()[1].kind, NullRenderer::CallKind::Quad);
    const auto& s = null.calls()[0].shadow;
    const auto& q = null.calls()[1].quad;
    // Blur is a length and scales with the canvas: 32 units are 16 pixels at half size.
    EXPECT_FLOAT_EQ(s.blur, 16);
    for (int i = 0; i < 4; ++i) {
        // The distance of 20 units becomes 10 pixels down. The corners are otherwise the image's
        // own, so the blur is not added to the rectangle.
        ExpectNear(s.corners[i], q.corners[i] + Vector2{0, 10});
    }
    // The group's opacity fades the shadow as well as the image.
    EXPECT_NEAR(s.color.a, 0.85882354f * 0.5f, 1e-5);
    EXPECT_EQ(s.shape, nullptr);  // a plain image casts its rectangle

    auto texture = std::make_shared<Texture2D>();
    texture->width = 8;
    texture->height = 8;
    texture->pixels.assign(8 * 8 * 4, 255);
    auto sprite = std::make_shared<Sprite>();
    sprite->texture = texture;
    sprite->rect = tessel::Rect(4, 0, 4, 8);
    card.sprite = sprite;
    Draw();
    const auto shaped = null.calls()[0].shadow;
    // With a sprite the shadow takes its shape from the texture, limited to the sprite's region,
    // here the right half.
    EXPECT_EQ(shaped.shape, texture);
    EXPECT_EQ(shaped.shapeSource, tessel::Rect(4, 0, 4, 8));

    shadow.SetEnabled(false);
    Draw();
    EXPECT_TRUE(null.CallsOf(NullRenderer::CallKind::Shadow).empty());
}

TEST_F(CanvasRendererTest, ColorModifierRecoloursPlainAndSpriteImages) {
    Canvas& canvas = MakeCanvas();
    Image& plain = MakeImage(canvas.transform(), "Plain", {}, {10, 10}, Color(1, 0, 0));
    auto& grey = plain.gameObject().AddComponent<ColorModifier>();
    grey.saturation = 0;

    auto texture = std::make_shared<Texture2D>();
    texture->width = 2;
    texture->height = 1;
    // Two pixels: opaque green, and blue at alpha 128, which shows whether recolouring touches
    // alpha.
    texture->pixels = {0, 255, 0, 255, 0, 0, 255, 128};
    auto sprite = std::make_shared<Sprite>();
    sprite->texture = texture;
    sprite->rect = tessel::Rect(0, 0, 2, 1);
    Image& icon = MakeImage(canvas.transform(), "Icon", {}, {10, 10}, Color(1, 1, 1, 0.5f));
    icon.sprite = sprite;
    auto& dark = icon.gameObject().AddComponent<ColorModifier>();
    dark.value = 0.5f;
    Draw();
    ASSERT_EQ(Quads().size(), 2u);
    // Pure red has full value in HSV terms, so taking away its saturation gives white, not a mid
    // grey.
    ExpectColor(Quads()[0].quad.color, Color(1, 1, 1, 1));
    const auto recoloured = Quads()[1].texture;
    // The recoloured pixels go into a texture of their own, and the sprite's stays as it was for
    // use without the modifier.
    ASSERT_NE(recoloured, texture);
    // Half of 255 is 127.5, which rounds to 128; both alpha bytes keep their values.
    EXPECT_EQ(recoloured->pixels, (std::vector<uint8_t>{0, 128, 0, 255, 0, 0, 128, 128}));
    // The change is already in the pixels, so the quad keeps the image's plain colour; halving it
    // too would darken the icon twice.
    ExpectColor(Quads()[1].quad.color, Color(1, 1, 1, 0.5f));
    // Recoloured once, reused while unchanged.
    Draw();
    // Compares pointers, not pixels: an equal texture built anew for this frame would fail.
    EXPECT_EQ(Quads()[1].texture, recoloured);

    dark.SetEnabled(false);
    Draw();
    EXPECT_EQ(Quads()[1].texture, texture);
}

TEST_F(CanvasRendererTest, TextIsDrawnFromItsRichTextRuns) {
    auto sprite = std::make_shared<Sprite>();
    sprite->name = "IconMoney";
    sprite->texture = std::make_shared<Texture2D>();
    sprite->texture->width = 1;
    sprite->texture->height = 1;
    sprite->texture->pixels = {255, 255, 0, 255};
    auto sheet = std::make_shared<SpriteSheet>();
    sheet->name = "Icons";
    sheet->sprites.push_back(sprite);

    Canvas& canvas = MakeCanvas();
    Object& o = Object::CreateUI("Label", &canvas.transform());
    Rect(o).Place({0.5f, 0.5f}, {400, 100}, {});
    Text& text = o.AddComponent<Text>();
    text.text = "<b>Win</b> <color=#ff0000>100</color> <sprite=\"Icons\" index=0>";
    text.spriteAsset = sheet;
    text.fontSize = 40;
    text.alignment = TextAnchor::LowerRight;
    text.horizontalOverflow = HorizontalWrapMode::Overflow;
    text.color = Color(0, 0, 0, 0.5f);
    o.AddComponent<CanvasGroup>().alpha = 0.5f;
    Draw();
    auto texts = null.CallsOf(NullRenderer::CallKind::Text);
    ASSERT_EQ(texts.size(), 1u);
    const auto& block = texts[0].text;
    EXPECT_EQ(block.fontSize, 40);
    EXPECT_EQ(block.localSize, (Vector2{400, 100}));
    EXPECT_EQ(block.horizontal, TextLayout::Horizontal::Right);
    EXPECT_EQ(block.vertical, TextLayout::Vertical::Bottom);
    EXPECT_EQ(block.wrap, TextLayout::Wrap::None);
    // Vertical overflow is not set above, so this is its default, while the horizontal setting
    // turns wrapping off.
    EXPECT_EQ(block.overflow, TextLayout::Overflow::Truncate);
    // Holds the group's opacity alone. The label's own alpha travels in the span colours, so a
    // product of 0.25 here would count it twice.
    EXPECT_FLOAT_EQ(block.opacity, 0.5f);
    // A block of 400 by 100 around (960, 540) has its top-left corner at (760, 490).
    ExpectNear(block.corners[0], {760, 490});
    // The spaces between the tags are spans of their own, which puts the word, the number and the
    // sprite at 0, 2 and 4.
    ASSERT_EQ(block.spans.size(), 5u);
    EXPECT_EQ(block.spans[0].text, "Win");
    EXPECT_EQ(block.spans[0].style, Font::Style::Bold);
    EXPECT_EQ(block.spans[2].text, "100");
    // The tag replaces the label's whole colour, alpha included: 1, not 0.5.
    ExpectColor(block.spans[2].color, Color(1, 0, 0, 1));
    EXPECT_EQ(block.spans[4].sprite, sprite);
    // Untinted sprites keep their colours and fade with the text.
    ExpectColor(block.spans[4].color, Color(1, 1, 1, 0.5f));
}

}  // namespace
}  // namespace tessel::testing
