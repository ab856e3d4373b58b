/*
 * Checks the values that graphics hand on for drawing: the final colour after tints and group
 * opacity, the part of its rectangle that an image fills, the offset of a shadow and the colour
 * shift of a modifier. Most tests are tables of inputs and expected results that reuse one
 * component, so each row sets all the properties it depends on. The image and group tests use the
 * UI fixture, while the shadow and modifier tests run on an Engine of their own.
 */
#include <gtest/gtest.h>

#include "engine/ui/CanvasGroup.h"
#include "engine/ui/ColorModifier.h"
#include "engine/ui/Image.h"
#include "engine/ui/Shadow.h"
#include "support/UiFixture.h"

namespace tessel::testing {
namespace {

using GraphicTest = testing_support::UiFixture;

// Compares channel by channel with a tolerance, as products such as 0.8 * 0.2 need not be exact in
// floating point. Each channel reports its own failure.
void ExpectColor(Color actual, Color expected, float tolerance = 1e-4f) {
    EXPECT_NEAR(actual.r, expected.r, tolerance);
    EXPECT_NEAR(actual.g, expected.g, tolerance);
    EXPECT_NEAR(actual.b, expected.b, tolerance);
    EXPECT_NEAR(actual.a, expected.a, tolerance);
}

TEST_F(GraphicTest, GroupOpacityMultipliesDownTheTree) {
    Canvas& canvas = MakeCanvas();
    Object& panel = Object::CreateUI("Panel", &canvas.transform());
    Object& inner = Object::CreateUI("Inner", &panel.transform());
    Image& image = MakeImage(inner.transform(), "Image", {0, 0}, {10, 10});
    image.color = {1, 0.5f, 0.25f, 0.8f};

    auto& outerGroup = panel.AddComponent<CanvasGroup>();
    outerGroup.alpha = 0.5f;
    auto& innerGroup = inner.AddComponent<CanvasGroup>();
    innerGroup.alpha = 0.4f;
    // The alphas of the groups on the way up are multiplied: 0.4 * 0.5 = 0.2. The image's own
    // alpha of 0.8 is not part of this and only enters in RenderColor, giving 0.16.
    EXPECT_FLOAT_EQ(CanvasGroup::EffectiveAlpha(image.gameObject()), 0.2f);
    ExpectColor(image.RenderColor(), {1, 0.5f, 0.25f, 0.8f * 0.2f});

    // Ends the climb at the inner group, so the outer 0.5 no longer counts.
    innerGroup.ignoreParentGroups = true;
    EXPECT_FLOAT_EQ(CanvasGroup::EffectiveAlpha(image.gameObject()), 0.4f);
    innerGroup.ignoreParentGroups = false;
    // A disabled group is passed over as if it were absent, which leaves the outer 0.5 alone. The
    // canvas above both groups keeps full opacity, since groups act downwards only.
    innerGroup.SetEnabled(false);
    EXPECT_FLOAT_EQ(CanvasGroup::EffectiveAlpha(image.gameObject()), 0.5f);
    EXPECT_FLOAT_EQ(CanvasGroup::EffectiveAlpha(canvas.gameObject()), 1.0f);

    // The tint multiplies each channel on top of the group opacity. The inner group is still
    // disabled, so alpha is 0.8 * 0.5 = 0.4.
    image.stateTint = {0.5f, 0.5f, 0.5f, 1};
    ExpectColor(image.RenderColor(), {0.5f, 0.25f, 0.125f, 0.4f});
}

TEST_F(GraphicTest, GroupRaycastAndInteractableFlagsCombineUpToAnIgnoringGroup) {
    Canvas& canvas = MakeCanvas();
    Object& panel = Object::CreateUI("Panel", &canvas.transform());
    Object& inner = Object::CreateUI("Inner", &panel.transform());
    auto& outer = panel.AddComponent<CanvasGroup>();
    auto& own = inner.AddComponent<CanvasGroup>();
    EXPECT_TRUE(CanvasGroup::BlocksRaycasts(inner));
    EXPECT_TRUE(CanvasGroup::IsInteractable(inner));
    // One false flag anywhere up the chain is enough: inner's own group still allows both, but the
    // result is false.
    outer.blocksRaycasts = false;
    outer.interactable = false;
    EXPECT_FALSE(CanvasGroup::BlocksRaycasts(inner));
    EXPECT_FALSE(CanvasGroup::IsInteractable(inner));
    // Cuts inner off from the outer group. Panel itself is still governed by its own flags, as the
    // last check shows.
    own.ignoreParentGroups = true;
    EXPECT_TRUE(CanvasGroup::BlocksRaycasts(inner));
    EXPECT_TRUE(CanvasGroup::IsInteractable(inner));
    EXPECT_FALSE(CanvasGroup::BlocksRaycasts(panel));
}

TEST_F(GraphicTest, ImageDrawRectKeepsAspectAndFills) {
    Canvas& canvas = MakeCanvas();
    Image& image = MakeImage(canvas.transform(), "Image", {0, 0}, {200, 100});
    auto sprite = std::make_shared<Sprite>();
    // A square sprite in a 200x100 rectangle makes a preserved aspect visible: the largest square
    // that fits is 100x100, centred, so it starts at x = -50.
    sprite->rect = {0, 0, 50, 50};
    image.sprite = sprite;

    struct Case {
        bool preserveAspect;
        ImageType type;
        FillMethod method;
        FillOrigin origin;
        float amount;
        tessel::Rect expected;
    };
    // Rectangles are relative to the image's centre, with y up. Filling 0.25 of 200 gives a width
    // of 50, from x = -100 at Start or from x = 50 at End. Simple ignores the amount, 1.5 is
    // limited to the full rectangle, and with a preserved aspect the fill applies to the fitted
    // 100x100 square.
    const Case cases[] = {
        {false, ImageType::Simple, FillMethod::Horizontal, FillOrigin::Start, 0.3f, {-100, -50, 200, 100}},
        {true, ImageType::Simple, FillMethod::Horizontal, FillOrigin::Start, 1, {-50, -50, 100, 100}},
        {false, ImageType::Filled, FillMethod::Horizontal, FillOrigin::Start, 0.25f, {-100, -50, 50, 100}},
        {false, ImageType::Filled, FillMethod::Horizontal, FillOrigin::End, 0.25f, {50, -50, 50, 100}},
        {false, ImageType::Filled, FillMethod::Vertical, FillOrigin::End, 0.5f, {-100, 0, 200, 50}},
        {true, ImageType::Filled, FillMethod::Vertical, FillOrigin::Start, 0.5f, {-50, -50, 100, 50}},
        {false, ImageType::Filled, FillMethod::Horizontal, FillOrigin::Start, 1.5f, {-100, -50, 200, 100}},
    };
    for (const auto& c : cases) {
        image.preserveAspect = c.preserveAspect;
        image.type = c.type;
        image.fillMethod = c.method;
        image.fillOrigin = c.origin;
        image.fillAmount = c.amount;
        tessel::Rect r = image.DrawRect();
        EXPECT_EQ(r, c.expected) << "case amount " << c.amount << " aspect " << c.preserveAspect;
    }
    // Replaces the 200x100 size with that of the sprite's rectangle.
    image.SetNativeSize();
    EXPECT_EQ(image.rectTransform().size(), Vector2(50, 50));
}

TEST(ShadowTest, OffsetPointsAlongTheAngleClockwiseFromRight) {
    struct Case {
        float angle;
        float distance;
        Vector2 expected;
    };
    // The angle turns clockwise while y points up, so the offset is (d * cos a, -d * sin a). For
    // 160 degrees and 23.2 that is 23.2 * -0.9397 = -21.80 and -(23.2 * 0.3420) = -7.93.
    const Case cases[] = {
        {0, 10, {10, 0}},
        {90, 10, {0, -10}},
        {180, 2, {-2, 0}},
        {270, 3, {0, 3}},
        {160, 23.2f, {-21.8008f, -7.93491f}},
        {90, 0, {0, 0}},
    };
    Engine engine;
    Object& o = Object::CreateUI("Card");
    Shadow& shadow = o.AddComponent<Shadow>();
    for (const auto& c : cases) {
        shadow.offsetAngle = c.angle;
        shadow.offsetDistance = c.distance;
        Vector2 offset = shadow.Offset();
        EXPECT_NEAR(offset.x, c.expected.x, 1e-3) << c.angle;
        EXPECT_NEAR(offset.y, c.expected.y, 1e-3) << c.angle;
    }
}

TEST(ColorModifierTest, ShiftsHueAndScalesSaturationAndValue) {
    struct Case {
        float hue;
        float saturation;
        float value;
        Color input;
        Color expected;
    };
    // Hue is added in degrees and wraps, so 480 acts like 120 and turns red into green. Saturation
    // and value are factors: orange at saturation 0 becomes white because its value is 1. A value
    // of 0.5 * 3 is limited to 1, which keeps the hue and gives (1, 0.5, 0). Alpha passes through
    // unchanged, and black stays black at any hue.
    const Case cases[] = {
        {0, 1, 1, {0.2f, 0.4f, 0.6f, 0.5f}, {0.2f, 0.4f, 0.6f, 0.5f}},
        {120, 1, 1, {1, 0, 0, 1}, {0, 1, 0, 1}},
        {-120, 1, 1, {1, 0, 0, 1}, {0, 0, 1, 1}},
        {480, 1, 1, {1, 0, 0, 1}, {0, 1, 0, 1}},
        {0, 0, 1, {1, 0.5f, 0, 1}, {1, 1, 1, 1}},
        {0, 0.5f, 1, {1, 0, 0, 0.25f}, {1, 0.5f, 0.5f, 0.25f}},
        {0, 1, 0.5f, {1, 1, 1, 1}, {0.5f, 0.5f, 0.5f, 1}},
        {0, 1, 3, {0.5f, 0.25f, 0, 1}, {1, 0.5f, 0, 1}},
        {60, 1, 1, {0, 0, 0, 1}, {0, 0, 0, 1}},
    };
    Engine engine;
    Object& o = Object::CreateUI("Switch");
    ColorModifier& modifier = o.AddComponent<ColorModifier>();
    for (const auto& c : cases) {
        modifier.hue = c.hue;
        modifier.saturation = c.saturation;
        modifier.value = c.value;
        SCOPED_TRACE(::testing::Message() << "hue " << c.hue << " s " << c.saturation << " v " << c.value);
        ExpectColor(modifier.Apply(c.input), c.expected);
    }
}

}  // namespace
}  // namespace tessel::testing
