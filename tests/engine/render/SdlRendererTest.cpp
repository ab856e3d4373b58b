/*
 * Drives the SDL window backend through whole frames and checks the pixels it reads back. The
 * fixture points SDL at the dummy driver, then builds a 64 x 48 renderer, and undoes both in
 * reverse order. A drawing test runs BeginFrame, DrawQuad, ReadPixels and EndFrame in that order,
 * then compares chosen pixels just inside and outside a shape. The last two tests share one mixed
 * scene, to compare the two presentations and to see which parts of the window a frame presents.
 */
#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <optional>
#include <stdexcept>
#include <vector>

#include "engine/render/SdlRenderer.h"

using namespace tessel;

namespace {

// The window backend against SDL's dummy video driver, which needs no display: SDL_Renderer then
// draws into the dummy window's memory, through the same calls a real window uses.
class SdlRendererTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (const char* old = std::getenv("SDL_VIDEODRIVER")) {
            // Copied into a string at once, because the pointer getenv returns may be invalid
            // after the setenv below.
            oldDriver = old;
        }
        // Must precede the renderer: SDL reads this variable when its video subsystem starts. The
        // final 1 overwrites a value already set.
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        r = std::make_unique<SdlRenderer>("test", Renderer::Size{64, 48}, Presentation::Gpu);
    }
    void TearDown() override {
        // The renderer goes first, while the environment still names the driver it was created
        // under.
        r.reset();
        if (oldDriver) {
            setenv("SDL_VIDEODRIVER", oldDriver->c_str(), 1);
        } else {
            // A variable that was absent is removed again, not set to an empty string, which other
            // code could tell apart.
            unsetenv("SDL_VIDEODRIVER");
        }
    }
    // Finds a pixel in tightly packed four-byte rows: in a 64-wide frame (15, 10) starts at byte
    // (10 * 64 + 15) * 4 = 2620. There is no bounds check, so x and y must lie inside the texture.
    static std::array<uint8_t, 4> At(const Texture2D& t, int x, int y) {
        const uint8_t* p = &t.pixels[(static_cast<std::size_t>(y) * t.width + x) * 4];
        return {p[0], p[1], p[2], p[3]};
    }

    std::optional<std::string> oldDriver;
    std::unique_ptr<SdlRenderer> r;
};

using Rgb = std::array<uint8_t, 3>;
// Drops alpha, so the comparisons made through it say nothing about the alpha read back.
Rgb ColourOf(std::array<uint8_t, 4> p) {
    return {p[0], p[1], p[2]};
}

TEST_F(SdlRendererTest, DrawsAQuadWhereItBelongs) {
    ASSERT_EQ(r->outputSize(), (Renderer::Size{64, 48}));
    r->BeginFrame(64, 48, Color::FromBytes(0, 0, 40));
    Renderer::Quad q;
    q.corners = {Vector2{10, 5}, Vector2{30, 5}, Vector2{30, 25}, Vector2{10, 25}};
    q.color = Color(1, 0, 0);
    r->DrawQuad(q);
    // Read before EndFrame, since SDL does not promise the back buffer's contents once it has been
    // presented.
    Texture2D frame = r->ReadPixels();
    r->EndFrame();
    ASSERT_EQ(frame.width, 64);
    ASSERT_EQ(frame.height, 48);
    EXPECT_EQ(ColourOf(At(frame, 15, 10)), (Rgb{255, 0, 0}));
    // The far edges are exclusive: corners 10..30 by 5..25 cover columns 10 to 29 and rows 5 to
    // 24, so this is the last covered pixel.
    EXPECT_EQ(ColourOf(At(frame, 29, 24)), (Rgb{255, 0, 0}));
    EXPECT_EQ(ColourOf(At(frame, 5, 10)), (Rgb{0, 0, 40}));
    EXPECT_EQ(ColourOf(At(frame, 35, 30)), (Rgb{0, 0, 40}));
}

TEST_F(SdlRendererTest, TurnedTexturedQuadKeepsItsOrientationAndTint) {
    auto tex = std::make_shared<Texture2D>();
    tex->width = 8;
    tex->height = 8;
    for (int i = 0; i < 64; ++i) {
        uint8_t v = i % 8 < 4 ? 255 : 0;  // white left half, black right half
        tex->pixels.insert(tex->pixels.end(), {v, v, v, 255});
    }
    r->BeginFrame(64, 48, Color::black());
    Renderer::Quad q;
    // A quarter turn clockwise: the texture's left half lands on top.
    q.corners = {Vector2{40, 4}, Vector2{40, 44}, Vector2{20, 44}, Vector2{20, 4}};
    q.texture = tex;
    q.color = Color(0, 1, 0);
    r->DrawQuad(q);
    Texture2D frame = r->ReadPixels();
    r->EndFrame();
    // The tint multiplies the texel: white times green is green, while black stays black in the
    // lower half.
    EXPECT_EQ(ColourOf(At(frame, 30, 8)), (Rgb{0, 255, 0}));
    EXPECT_EQ(ColourOf(At(frame, 30, 40)), (Rgb{0, 0, 0}));
    EXPECT_EQ(ColourOf(At(frame, 10, 8)), (Rgb{0, 0, 0}));
}

TEST_F(SdlRendererTest, HalfOpacityBlendsWithTheBackground) {
    r->BeginFrame(64, 48, Color::white());
    Renderer::Quad q;
    q.corners = {Vector2{0, 0}, Vector2{64, 0}, Vector2{64, 48}, Vector2{0, 48}};
    q.color = Color(0, 0, 0);
    q.opacity = 0.5f;
    r->DrawQuad(q);
    Texture2D frame = r->ReadPixels();
    r->EndFrame();
    auto px = At(frame, 32, 24);
    // Half of white is 127.5, so the tolerance accepts rounding either way.
    EXPECT_NEAR(px[0], 127, 2);
    EXPECT_NEAR(px[1], 127, 2);
}

TEST_F(SdlRendererTest, SmallerFrameIsStretchedToTheWindow) {
    r->BeginFrame(32, 24, Color::black());
    Renderer::Quad q;
    q.corners = {Vector2{16, 0}, Vector2{32, 0}, Vector2{32, 24}, Vector2{16, 24}};
    q.color = Color(1, 1, 1);
    r->DrawQuad(q);
    Texture2D frame = r->ReadPixels();
    r->EndFrame();
    // The 32 x 24 frame doubles to fill the window, so the quad's left edge at 16 lands on window
    // column 32. Pixels are read in window coordinates.
    EXPECT_EQ(ColourOf(At(frame, 40, 10)), (Rgb{255, 255, 255}));
    EXPECT_EQ(ColourOf(At(frame, 20, 10)), (Rgb{0, 0, 0}));
}

TEST_F(SdlRendererTest, ClipRectangleLimitsDrawing) {
    r->BeginFrame(64, 48, Color::black());
    r->SetClipRect(Rect(10, 10, 20, 10));
    Renderer::Quad q;
    q.corners = {Vector2{0, 0}, Vector2{64, 0}, Vector2{64, 48}, Vector2{0, 48}};
    q.color = Color(0, 0, 1);
    r->DrawQuad(q);
    Texture2D frame = r->ReadPixels();
    r->EndFrame();
    EXPECT_EQ(ColourOf(At(frame, 10, 10)), (Rgb{0, 0, 255}));
    EXPECT_EQ(ColourOf(At(frame, 29, 19)), (Rgb{0, 0, 255}));
    EXPECT_EQ(ColourOf(At(frame, 9, 10)), (Rgb{0, 0, 0}));
    EXPECT_EQ(ColourOf(At(frame, 30, 19)), (Rgb{0, 0, 0}));
    EXPECT_EQ(ColourOf(At(frame, 15, 20)), (Rgb{0, 0, 0}));
}

TEST_F(SdlRendererTest, UploadedTextureIsReleasedWhenItsOwnerDropsIt) {
    auto tex = std::make_shared<Texture2D>();
    tex->width = 1;
    tex->height = 1;
    tex->pixels = {1, 2, 3, 255};
    Renderer::Quad q;
    q.corners = {Vector2{0, 0}, Vector2{8, 0}, Vector2{8, 8}, Vector2{0, 8}};
    q.texture = tex;
    r->BeginFrame(64, 48, Color::black());
    r->DrawQuad(q);
    r->DrawQuad(q);
    r->EndFrame();
    EXPECT_EQ(r->uploadedTextureCount(), 1u);
    // The quad holds a reference too, so both pointers must be dropped before the texture has no
    // owner.
    q.texture.reset();
    tex.reset();
    // The count is checked only after another complete frame, which gives the renderer the chance
    // to let go of the upload.
    r->BeginFrame(64, 48, Color::black());
    r->EndFrame();
    EXPECT_EQ(r->uploadedTextureCount(), 0u);
}

std::shared_ptr<Texture2D> MixedTexture() {
    auto tex = std::make_shared<Texture2D>();
    tex->width = 4;
    tex->height = 4;
    for (int i = 0; i < 16; ++i) {
        tex->pixels.insert(tex->pixels.end(),
                           {static_cast<uint8_t>(i * 16), 200, static_cast<uint8_t>(255 - i * 9), 255});
    }
    return tex;
}

// A frame of plain, translucent, textured and clipped shapes, as both presentations draw it.
void DrawMixedFrame(Renderer& r, float shift) {
    // Static, so that repeated frames name the same texture object and differ only by the shift.
    static const std::shared_ptr<Texture2D> tex = MixedTexture();
    r.BeginFrame(64, 48, Color::FromBytes(20, 40, 60));
    Renderer::Quad q;
    q.corners = {Vector2{4 + shift, 4}, Vector2{30 + shift, 4}, Vector2{30 + shift, 20},
                 Vector2{4 + shift, 20}};
    q.color = Color(0.9f, 0.3f, 0.1f);
    r.DrawQuad(q);
    q.corners = {Vector2{20, 10}, Vector2{50, 10}, Vector2{50, 40}, Vector2{20, 40}};
    q.color = Color(0.1f, 0.5f, 1, 0.5f);
    r.DrawQuad(q);
    q.corners = {Vector2{40, 30}, Vector2{44, 30}, Vector2{44, 34}, Vector2{40, 34}};
    q.color = Color::white();
    q.texture = tex;  // texel for pixel
    r.DrawQuad(q);
    // Leaves only columns 2 to 29 and rows 36 to 43 of the last quad.
    r.SetClipRect(Rect(0, 36, 30, 8));
    q.corners = {Vector2{2, 30}, Vector2{60, 30}, Vector2{60, 46}, Vector2{2, 46}};
    q.texture = nullptr;
    q.color = Color(1, 1, 0, 0.75f);
    r.DrawQuad(q);
    r.SetClipRect(std::nullopt);
    r.Finish();
}

TEST_F(SdlRendererTest, BothPresentationsDrawTheSameFrameWithinALevel) {
    DrawMixedFrame(*r, 0);
    const Texture2D gpu = r->ReadPixels();
    r->EndFrame();
    // The new renderer is built before the assignment destroys the old one, so it has to keep
    // working after the other's teardown.
    r = std::make_unique<SdlRenderer>("test", Renderer::Size{64, 48}, Presentation::Software);
    ASSERT_EQ(r->presentation(), Presentation::Software);
    DrawMixedFrame(*r, 0);
    const Texture2D software = r->ReadPixels();
    r->EndFrame();
    ASSERT_EQ(software.pixels.size(), gpu.pixels.size());
    int worst = 0;
    for (std::size_t i = 0; i < gpu.pixels.size(); i += 4) {
        for (std::size_t k = 0; k < 3; ++k) {
            // The bytes are promoted to int before subtracting, so a negative difference does not
            // wrap. Alpha is left out of the comparison.
            worst = std::max(worst, std::abs(gpu.pixels[i + k] - software.pixels[i + k]));
        }
    }
    EXPECT_LE(worst, 1);
}

TEST_F(SdlRendererTest, AFrameThatChangesNothingPresentsNothing) {
    for (Presentation p : {Presentation::Gpu, Presentation::Software}) {
        SCOPED_TRACE(PresentationName(p));
        // A new renderer for each presentation has no earlier frame to compare with, hence the
        // whole window in the first check.
        r = std::make_unique<SdlRenderer>("test", Renderer::Size{64, 48}, p);
        ASSERT_EQ(r->presentation(), p);
        const std::vector<Rect> whole = {Rect(0, 0, 64, 48)};
        DrawMixedFrame(*r, 0);
        r->EndFrame();
        EXPECT_EQ(r->presented(), whole) << "the first frame";
        DrawMixedFrame(*r, 0);
        r->EndFrame();
        EXPECT_TRUE(r->presented().empty()) << "the same frame again";
        DrawMixedFrame(*r, 2);
        r->EndFrame();
        ASSERT_FALSE(r->presented().empty()) << "a moved shape";
        if (p == Presentation::Software) {
            // Only around the moved shape: it was at 4..30 x 4..20 and is at 6..32.
            for (const Rect& box : r->presented()) {
                // The old and new positions together span 4..32 by 4..20, and two pixels of slack
                // on each side give 2..34 by 2..22.
                EXPECT_TRUE(box.x >= 2 && box.y >= 2 && box.x + box.width <= 34 && box.y + box.height <= 22)
                    << box.x << "," << box.y << " " << box.width << "x" << box.height;
            }
        }
        // The next frame equals the last one and would present nothing without this call.
        r->RepaintAll();
        DrawMixedFrame(*r, 2);
        r->EndFrame();
        EXPECT_EQ(r->presented(), whole) << "after the window's contents were lost";
    }
}

}  // namespace
