#include <gtest/gtest.h>

#include <stdlib.h>

#include <climits>
#include <cmath>

#include "engine/render/CanvasRenderer.h"
#include "engine/render/SdlRenderer.h"
#include "engine/render/SoftwareRenderer.h"
#include "engine/scene/SpriteSheet.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/ColorModifier.h"
#include "engine/ui/Shadow.h"
#include "engine/ui/Text.h"
#include "support/UiFixture.h"

namespace tessel::testing {
namespace {

// A small scene drawn offscreen at half the reference size (a canvas unit is half a pixel), then
// checked where each element must appear. Frame positions: x right, y down, centre (480, 270).
class CanvasPixelsTest : public testing_support::UiFixture {
protected:
    CanvasPixelsTest() {
        software.SetFont(Font::Find("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"));
        Canvas& canvas = MakeCanvas();
        Object& back = Object::CreateUI("Background", &canvas.transform());
        Rect(back).Stretch();
        back.AddComponent<Image>().color = Color::white();

        MakeImage(canvas.transform(), "Plain", {-600, 300}, {200, 200}, Color(1, 0, 0));
        Image& turned = MakeImage(canvas.transform(), "Turned", {0, 300}, {200, 200}, Color(0, 1, 0));
        turned.transform().SetLocalEulerAngles({0, 0, 45});
        Image& shadowed = MakeImage(canvas.transform(), "Shadowed", {600, 300}, {200, 200}, Color(0, 0, 1));
        Shadow& shadow = shadowed.gameObject().AddComponent<Shadow>();
        shadow.size = 20;
        shadow.offsetAngle = 90;
        shadow.offsetDistance = 60;
        shadow.color = Color(0, 0, 0, 1);

        Object& group = Object::CreateUI("Group", &canvas.transform());
        group.AddComponent<CanvasGroup>().alpha = 0.5f;
        MakeImage(group.transform(), "Dim", {-600, -200}, {200, 200}, Color::black());

        auto icon = std::make_shared<Sprite>();
        icon->name = "IconMoney";
        icon->texture = std::make_shared<Texture2D>();
        icon->texture->width = 1;
        icon->texture->height = 1;
        icon->texture->pixels = {255, 0, 255, 255};
        icon->rect = tessel::Rect(0, 0, 1, 1);
        auto sheet = std::make_shared<SpriteSheet>();
        sheet->name = "Icons";
        sheet->sprites.push_back(icon);
        Object& label = Object::CreateUI("Label", &canvas.transform());
        Rect(label).Place({0.5f, 0.5f}, {800, 200}, {300, -250});
        Text& text = label.AddComponent<Text>();
        text.text = "Score <sprite=\"Icons\" index=0> 250";
        text.spriteAsset = sheet;
        text.fontSize = 60;
        text.alignment = TextAnchor::MiddleCenter;

        renderer.DrawFrame({960, 540});
    }

    Color At(int x, int y) const { return software.GetPixel(x, y); }
    static bool Is(Color c, Color want, float tolerance = 0.02f) {
        return std::fabs(c.r - want.r) <= tolerance && std::fabs(c.g - want.g) <= tolerance &&
               std::fabs(c.b - want.b) <= tolerance;
    }
    int CountIn(int x0, int y0, int x1, int y1, bool (*pred)(Color)) const {
        int n = 0;
        for (int y = y0; y < y1; ++y) {
            for (int x = x0; x < x1; ++x) {
                n += pred(At(x, y)) ? 1 : 0;
            }
        }
        return n;
    }

    SoftwareRenderer software{{960, 540}};
    CanvasRenderer renderer{software};
};

TEST_F(CanvasPixelsTest, PlainImageFillsItsSquare) {
    // Centre (180, 120), 100 pixels a side.
    EXPECT_TRUE(Is(At(131, 71), Color(1, 0, 0)));
    EXPECT_TRUE(Is(At(228, 168), Color(1, 0, 0)));
    EXPECT_TRUE(Is(At(128, 120), Color::white()));
    EXPECT_TRUE(Is(At(232, 120), Color::white()));
}

TEST_F(CanvasPixelsTest, TurnedImageIsADiamond) {
    // Centre (480, 120); the corners reach 70 pixels along the axes.
    EXPECT_TRUE(Is(At(480, 55), Color(0, 1, 0)));
    EXPECT_TRUE(Is(At(545, 120), Color(0, 1, 0)));
    EXPECT_TRUE(Is(At(433, 73), Color::white()));  // where the unturned square's corner was
    EXPECT_TRUE(Is(At(527, 167), Color::white()));
}

TEST_F(CanvasPixelsTest, ShadowIsSoftAndOffsetBelowTheImage) {
    // Image centre (780, 120); the shadow is 30 pixels lower and blurred over 10 pixels.
    EXPECT_TRUE(Is(At(780, 120), Color(0, 0, 1)));
    EXPECT_TRUE(Is(At(780, 190), Color::black()));  // below the image, inside the shadow
    EXPECT_TRUE(Is(At(780, 230), Color::white()));  // beyond the shadow's blur
    int soft = 0;
    for (int y = 190; y < 220; ++y) {
        float v = At(780, y).r;
        soft += (v > 0.1f && v < 0.9f) ? 1 : 0;
    }
    EXPECT_GE(soft, 8);
    EXPECT_TRUE(Is(At(780, 60), Color::white()));  // nothing above: the offset points down
}

TEST_F(CanvasPixelsTest, HalfOpaqueGroupBlendsWithWhatLiesBelow) {
    // Centre (180, 370).
    EXPECT_TRUE(Is(At(180, 370), Color(0.5f, 0.5f, 0.5f)));
    EXPECT_TRUE(Is(At(228, 418), Color(0.5f, 0.5f, 0.5f)));
}

TEST_F(CanvasPixelsTest, TextAndItsInlineSpriteStayInTheLabel) {
    // The label covers x 430..830, y 345..445.
    auto magenta = [](Color c) { return c.r > 0.9f && c.b > 0.9f && c.g < 0.1f; };
    auto ink = [](Color c) { return c.r < 0.5f && c.g < 0.5f && c.b < 0.5f; };
    EXPECT_GT(CountIn(430, 345, 830, 445, magenta), 100);
    EXPECT_GT(CountIn(430, 345, 630, 445, ink), 100);  // "Score" left of the sprite
    EXPECT_GT(CountIn(630, 345, 830, 445, ink), 50);   // "250" right of it
    // Nothing of the label outside its rectangle (the grey group square is elsewhere).
    EXPECT_EQ(CountIn(830, 300, 960, 540, ink), 0);
    EXPECT_EQ(CountIn(430, 445, 960, 540, ink), 0);
    EXPECT_EQ(CountIn(300, 300, 960, 345, magenta), 0);
}

TEST_F(CanvasPixelsTest, ASlicedPillKeepsItsMiddlePlainAndRecolouredOnEitherBackend) {
    // A switch's track: a pill in a sheet, its ends as tall as half of it, so its middle column is
    // its top and bottom rows stretched; where it sits in the sheet its middle's sprite fraction does
    // not come out exact in floats. Drawn plain and through a colour modifier (an off switch).
    auto sheet = std::make_shared<Texture2D>();
    sheet->width = 600;
    sheet->height = 160;
    sheet->pixels.assign(600 * 160 * 4, 255);
    auto sprite = std::make_shared<Sprite>();
    sprite->texture = sheet;
    sprite->rect = tessel::Rect(160, 4, 360, 144);
    sprite->border = {72, 72, 72, 72};
    Canvas& canvas = *Object::FindObjectOfType<Canvas>();
    Image& pill = MakeImage(canvas.transform(), "Pill", {700, -420}, {180, 72}, Color(1, 0, 0));
    pill.sprite = sprite;
    pill.type = ImageType::Sliced;
    pill.pixelsPerUnitMultiplier = 2.0f;
    auto& grey = pill.gameObject().AddComponent<ColorModifier>();
    grey.saturation = 0;
    grey.value = 0.5f;

    setenv("SDL_VIDEODRIVER", "dummy", 1);
    SdlRenderer window("test", {960, 540});
    CanvasRenderer windowCanvases{window};
    for (bool modified : {false, true}) {
        grey.SetEnabled(modified);
        const Color want = modified ? Color(0.5f, 0.5f, 0.5f) : Color(1, 0, 0);
        renderer.DrawFrame({960, 540});
        windowCanvases.DrawFrame({960, 540});
        const Texture2D windowFrame = window.ReadPixels();
        window.EndFrame();
        ASSERT_EQ(windowFrame.width, 960);
        const auto windowAt = [&](int x, int y) {
            const uint8_t* p = &windowFrame.pixels[(static_cast<std::size_t>(y) * 960 + x) * 4];
            return Color::FromBytes(p[0], p[1], p[2], p[3]);
        };
        // Centre (830, 480), 90 by 36 pixels; the ends 18 pixels wide.
        for (int x : {816, 830, 844}) {
            for (int y : {470, 478, 482, 490}) {
                SCOPED_TRACE(::testing::Message()
                             << (modified ? "recoloured" : "plain") << " at " << x << ", " << y);
                EXPECT_TRUE(Is(At(x, y), want, 0.03f)) << "software";
                EXPECT_TRUE(Is(windowAt(x, y), want, 0.03f)) << "window";
            }
        }
    }
    unsetenv("SDL_VIDEODRIVER");
}

}  // namespace
}  // namespace tessel::testing
