/*
 * Checks the software renderer by drawing small scenes and reading the frame back, either against
 * pixel values worked out by hand or against a second rendering that must match. The base fixture
 * owns one renderer and wraps it in helpers: Begin starts a cleared frame, Fill draws a quad, At
 * and CountNot inspect the result. Fixtures derived from it add shadows and the tables of blending
 * and path cases. Within a test the renderer is reused, so settings such as the thread count last
 * across frames, while the clip rectangle ends with the next Begin. The final test builds its own
 * renderers to compare retained frames with full redraws.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <ostream>
#include <vector>

#include "engine/render/SoftwareRenderer.h"

using namespace tessel;

namespace {

// Channels are ints, so that failures print as numbers and not as characters.
struct Rgba {
    int r, g, b, a;
    bool operator==(const Rgba&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Rgba& c) {
    return out << "(" << c.r << ", " << c.g << ", " << c.b << ", " << c.a << ")";
}

// Corners run clockwise from the top left, the order in which a texture's own corners are
// attached. With whole coordinates the box covers columns x to x + w - 1 and rows y to y + h - 1.
std::array<Vector2, 4> Box(float x, float y, float w, float h) {
    return {Vector2{x, y}, Vector2{x + w, y}, Vector2{x + w, y + h}, Vector2{x, y + h}};
}

// The corners of a w x h rectangle centred on c, scaled, then turned clockwise on screen.
std::array<Vector2, 4> Turned(Vector2 c, float w, float h, float degrees, float scale = 1) {
    float rad = degrees * 3.14159265f / 180;
    float cs = std::cos(rad);
    float sn = std::sin(rad);
    std::array<Vector2, 4> local = {Vector2{-w / 2, -h / 2}, Vector2{w / 2, -h / 2}, Vector2{w / 2, h / 2},
                                    Vector2{-w / 2, h / 2}};
    std::array<Vector2, 4> out;
    for (int i = 0; i < 4; ++i) {
        Vector2 p = local[i] * scale;
        // With y pointing down, this matrix turns clockwise: at 90 degrees the offset (-20, -20),
        // the top left, becomes (20, -20), the top right. Scaling the offsets first keeps the
        // centre in place.
        out[i] = c + Vector2{p.x * cs - p.y * sn, p.x * sn + p.y * cs};
    }
    return out;
}

// Texels are listed row by row from the top. The list must hold w * h of them, since the count is
// not checked, and channels must lie in 0..255 or the casts wrap.
std::shared_ptr<Texture2D> MakeTexture(int w, int h, std::initializer_list<Rgba> texels) {
    auto t = std::make_shared<Texture2D>();
    t->width = w;
    t->height = h;
    for (const auto& c : texels) {
        t->pixels.insert(t->pixels.end(), {static_cast<uint8_t>(c.r), static_cast<uint8_t>(c.g),
                                           static_cast<uint8_t>(c.b), static_cast<uint8_t>(c.a)});
    }
    return t;
}

constexpr Rgba kRed{255, 0, 0, 255};
constexpr Rgba kGreen{0, 255, 0, 255};
constexpr Rgba kBlue{0, 0, 255, 255};
constexpr Rgba kWhite{255, 255, 255, 255};
constexpr Rgba kBlack{0, 0, 0, 255};

class SoftwareRendererTest : public ::testing::Test {
protected:
    void Begin(int w = 100, int h = 100, Color clear = Color::black()) { r.BeginFrame(w, h, clear); }
    // Rounds to the nearest level, so that a byte stored as n / 255 comes back as n even when the
    // float falls slightly short.
    Rgba At(int x, int y) const {
        Color c = r.GetPixel(x, y);
        return {static_cast<int>(std::lround(c.r * 255)), static_cast<int>(std::lround(c.g * 255)),
                static_cast<int>(std::lround(c.b * 255)), static_cast<int>(std::lround(c.a * 255))};
    }
    // Compares all four channels over the whole output. Next to checks at a shape's corners, an
    // exact count shows that nothing was painted elsewhere.
    int CountNot(Rgba background) const {
        int n = 0;
        for (int y = 0; y < r.outputSize().height; ++y) {
            for (int x = 0; x < r.outputSize().width; ++x) {
                n += At(x, y) == background ? 0 : 1;
            }
        }
        return n;
    }
    // Draws into the frame opened by the last Begin. Leaving source at its default stretches the
    // whole texture over the corners.
    void Fill(std::array<Vector2, 4> corners, Color color, float opacity = 1,
              std::shared_ptr<const Texture2D> texture = nullptr, Rect source = {}) {
        Renderer::Quad q;
        q.corners = corners;
        q.color = color;
        q.opacity = opacity;
        q.texture = std::move(texture);
        q.source = source;
        r.DrawQuad(q);
    }

    SoftwareRenderer r{{100, 100}};
};

TEST_F(SoftwareRendererTest, FrameIsClearedToTheGivenSizeAndColour) {
    Begin(7, 5, Color::FromBytes(10, 20, 30, 255));
    Texture2D frame = r.ReadPixels();
    ASSERT_EQ(frame.width, 7);
    ASSERT_EQ(frame.height, 5);
    // Rows are packed without padding: 7 * 5 * 4 = 140 bytes. Unequal sides also expose a swapped
    // width and height.
    ASSERT_EQ(frame.pixels.size(), 7u * 5 * 4);
    EXPECT_EQ(At(6, 4), (Rgba{10, 20, 30, 255}));
    EXPECT_EQ(At(0, 0), (Rgba{10, 20, 30, 255}));
}

TEST_F(SoftwareRendererTest, AxisAlignedQuadCoversExactlyItsPixels) {
    Begin();
    Fill(Box(10, 20, 30, 15), Color(1, 0, 0));
    EXPECT_EQ(At(10, 20), kRed);
    // A pixel belongs to the quad when its centre does: column 39 has its centre at 39.5, inside
    // the right edge at 40, and column 40 does not.
    EXPECT_EQ(At(39, 34), kRed);
    EXPECT_EQ(At(9, 20), kBlack);
    EXPECT_EQ(At(40, 20), kBlack);
    EXPECT_EQ(At(10, 19), kBlack);
    EXPECT_EQ(At(10, 35), kBlack);
    EXPECT_EQ(CountNot(kBlack), 30 * 15);
}

TEST_F(SoftwareRendererTest, QuadsPartlyOffTheFrameAreClipped) {
    Begin(20, 20);
    Fill(Box(-10, -10, 15, 40), Color(0, 0, 1));
    EXPECT_EQ(At(0, 0), kBlue);
    EXPECT_EQ(At(4, 19), kBlue);
    EXPECT_EQ(At(5, 0), kBlack);
    // Columns -10 to 4 are asked for and 0 to 4 are on the frame, over all 20 rows.
    EXPECT_EQ(CountNot(kBlack), 5 * 20);
}

TEST_F(SoftwareRendererTest, ClipRectangleLimitsDrawingUntilTheNextFrame) {
    Begin(20, 20);
    r.SetClipRect(Rect(5, 2, 10, 4));
    Fill(Box(0, 0, 20, 20), Color(1, 0, 0));
    EXPECT_EQ(At(5, 2), kRed);
    EXPECT_EQ(At(14, 5), kRed);
    EXPECT_EQ(At(4, 2), kBlack);
    EXPECT_EQ(At(15, 5), kBlack);
    EXPECT_EQ(At(5, 6), kBlack);
    EXPECT_EQ(CountNot(kBlack), 10 * 4);
    // Beginning a frame drops the clip, so the same fill now has to reach every pixel.
    Begin(20, 20);
    EXPECT_FALSE(r.clipRect().has_value());
    Fill(Box(0, 0, 20, 20), Color(1, 0, 0));
    EXPECT_EQ(CountNot(kRed), 0);
}

TEST_F(SoftwareRendererTest, TranslucentQuadIsBlendedOnceAlongItsDiagonal) {
    // A pixel centre exactly on the shared edge of the two triangles must not be blended twice.
    Begin(20, 20);
    Fill(Box(0, 0, 20, 20), Color(1, 1, 1), 0.5f);
    for (int i = 0; i < 20; ++i) {
        EXPECT_EQ(At(i, i), At(i, 19 - i)) << "at " << i;
        // One half-opaque white layer gives 127.5, rounded to 128; blending the pixel twice would
        // give about 191. Comparing with the other diagonal catches the fault whichever way the
        // quad is split.
        EXPECT_EQ(At(i, i).r, 128) << "at " << i;
    }
    EXPECT_EQ(CountNot(Rgba{128, 128, 128, 255}), 0);
}

TEST_F(SoftwareRendererTest, RotationTurnsTheShape) {
    Begin();
    // 40 x 40 square at the centre, turned 45 degrees: a diamond reaching 28 pixels from the centre.
    Fill(Turned({50, 50}, 40, 40, 45), Color(1, 0, 0));
    // The half diagonal is 20 * 1.414 = 28.3. This pixel's centre is 0.5 across and 25.5 up from
    // the middle, 26 in sum and so inside; for (32, 32) the sum is 35, outside.
    EXPECT_EQ(At(50, 24), kRed);  // near the top tip
    EXPECT_EQ(At(75, 50), kRed);  // near the right tip
    EXPECT_EQ(At(50, 76), kRed);
    EXPECT_EQ(At(24, 50), kRed);
    EXPECT_EQ(At(32, 32), kBlack);  // where the unturned square's corners were
    EXPECT_EQ(At(67, 67), kBlack);
    // Turning keeps the area of 1600; the slack is for pixels along the slanted edges.
    EXPECT_NEAR(CountNot(kBlack), 1600, 40);
}

TEST_F(SoftwareRendererTest, ScaleGrowsTheShapeAroundItsCentre) {
    Begin();
    Fill(Turned({50, 50}, 20, 10, 0, 3), Color(0, 1, 0));
    // Tripled, the 20 x 10 shape is 60 x 30 and spans 20..80 by 35..65 around the fixed centre.
    EXPECT_EQ(At(20, 35), kGreen);
    EXPECT_EQ(At(79, 64), kGreen);
    EXPECT_EQ(At(19, 35), kBlack);
    EXPECT_EQ(At(80, 64), kBlack);
    EXPECT_EQ(At(50, 34), kBlack);
    EXPECT_EQ(CountNot(kBlack), 60 * 30);
}

TEST_F(SoftwareRendererTest, TextureKeepsItsOrientationWhenTurned) {
    // Red, green / white, blue: after a quarter turn clockwise red is at the top right.
    auto tex = MakeTexture(2, 2, {kRed, kGreen, kWhite, kBlue});
    struct Case {
        float degrees;
        Rgba topLeft, topRight, bottomRight, bottomLeft;
    };
    for (const Case& c : {Case{0, kRed, kGreen, kBlue, kWhite}, Case{90, kWhite, kRed, kGreen, kBlue},
                          Case{180, kBlue, kWhite, kRed, kGreen}, Case{270, kGreen, kBlue, kWhite, kRed}}) {
        Begin();
        Fill(Turned({50, 50}, 40, 40, c.degrees), Color::white(), 1, tex);
        // The probes sit close to the corners on purpose. Column 35 maps to 5.5 / 40 * 2 = 0.275
        // texels, short of the first texel's centre at 0.5, so filtering mixes in no neighbour and
        // the colour stays pure.
        EXPECT_EQ(At(35, 35), c.topLeft) << c.degrees;
        EXPECT_EQ(At(64, 35), c.topRight) << c.degrees;
        EXPECT_EQ(At(64, 64), c.bottomRight) << c.degrees;
        EXPECT_EQ(At(35, 64), c.bottomLeft) << c.degrees;
    }
}

TEST_F(SoftwareRendererTest, OneToOneTextureIsCopiedExactly) {
    auto tex = MakeTexture(3, 1, {kRed, Rgba{10, 200, 30, 255}, kBlue});
    Begin(10, 10);
    // Three texels on three whole pixels put each pixel centre on a texel centre, so filtering
    // must change nothing.
    Fill(Box(2, 2, 3, 1), Color::white(), 1, tex);
    EXPECT_EQ(At(2, 2), kRed);
    EXPECT_EQ(At(3, 2), (Rgba{10, 200, 30, 255}));
    EXPECT_EQ(At(4, 2), kBlue);
}

TEST_F(SoftwareRendererTest, SpriteRegionDoesNotBleedItsNeighbours) {
    // A sheet of two 4-pixel-wide sprites, red and blue; the red one is stretched large.
    auto tex = std::make_shared<Texture2D>();
    tex->width = 8;
    tex->height = 4;
    for (int y = 0; y < 4; ++y) {
        for (int x = 0; x < 8; ++x) {
            Rgba c = x < 4 ? kRed : kBlue;
            tex->pixels.insert(tex->pixels.end(), {static_cast<uint8_t>(c.r), static_cast<uint8_t>(c.g),
                                                   static_cast<uint8_t>(c.b), 255});
        }
    }
    Begin();
    // The last column samples at 99.5 / 100 * 4 = 3.98, past the last red texel's centre at 3.5,
    // where ordinary filtering would mix in blue. Sampling has to be held inside the source
    // rectangle.
    Fill(Box(0, 0, 100, 100), Color::white(), 1, tex, Rect(0, 0, 4, 4));
    EXPECT_EQ(CountNot(kRed), 0);
}

TEST_F(SoftwareRendererTest, TransparentTexelsDoNotDarkenFilteredEdges) {
    // The clear texel is black underneath. Filtering colour and alpha separately would give grey
    // at half alpha midway, which over white comes to about 191; weighting colour by alpha keeps
    // it at 255.
    auto tex = MakeTexture(2, 1, {kWhite, Rgba{0, 0, 0, 0}});
    Begin(40, 10, Color::white());
    Fill(Box(0, 0, 40, 10), Color::white(), 1, tex);
    for (int x = 0; x < 40; ++x) {
        EXPECT_EQ(At(x, 5), kWhite) << x;
    }
}

struct BlendCase {
    // Becomes the last part of the test's name, so it must be unique in the table and made of
    // letters, digits and underscores.
    const char* name;
    Color background;
    Rgba texel;
    Color tint;
    float opacity;
    Rgba expected;
};

// The case's name, so that the test's name reads as the case.
void PrintTo(const BlendCase& c, std::ostream* out) {
    *out << c.name;
}

class SoftwareRendererBlendTest : public SoftwareRendererTest,
                                  public ::testing::WithParamInterface<BlendCase> {};

TEST_P(SoftwareRendererBlendTest, TintAndOpacityMultiplyAndBlendSourceOver) {
    const BlendCase& c = GetParam();
    Begin(4, 4, c.background);
    // With a single texel every sample is the same, which leaves only tint, opacity and blending
    // to affect the result.
    Fill(Box(0, 0, 4, 4), c.tint, c.opacity, MakeTexture(1, 1, {c.texel}));
    EXPECT_EQ(At(1, 1), c.expected);
}

// Expected values follow from the products. In grey_card_tint 200 * 0.4039 = 80.8, rounded to 81.
// In tint_alpha_times_opacity 0.5 * 0.5 * 255 = 63.75, rounded to 64. In texel_alpha 51 / 255 =
// 0.2, so white keeps 0.8 * 255 = 204 in red and green. In onto_transparent_background green is 64
// and not 255, because the frame holds colour already multiplied by alpha.
INSTANTIATE_TEST_SUITE_P(
    Blend, SoftwareRendererBlendTest,
    ::testing::Values(
        BlendCase{"opaque_tint", Color::black(), kWhite, Color(1, 0.5f, 0), 1, {255, 128, 0, 255}},
        BlendCase{
            "half_opacity_over_white", Color::white(), kWhite, Color(1, 0, 0), 0.5f, {255, 128, 128, 255}},
        BlendCase{"grey_card_tint",
                  Color::black(),
                  Rgba{200, 100, 50, 255},
                  Color(0.40392157f, 0.40392157f, 0.40392157f),
                  1,
                  {81, 40, 20, 255}},
        BlendCase{"tint_alpha_times_opacity",
                  Color::black(),
                  kWhite,
                  Color(1, 1, 1, 0.5f),
                  0.5f,
                  {64, 64, 64, 255}},
        BlendCase{
            "texel_alpha", Color::white(), Rgba{0, 0, 255, 51}, Color::white(), 1, {204, 204, 255, 255}},
        BlendCase{"zero_opacity_leaves_background",
                  Color::FromBytes(9, 8, 7),
                  kRed,
                  Color::white(),
                  0,
                  {9, 8, 7, 255}},
        BlendCase{
            "onto_transparent_background", Color::clear(), kWhite, Color(0, 1, 0), 0.25f, {0, 64, 0, 64}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(SoftwareRendererTest, VertexColoursAreInterpolated) {
    // An odd width puts a pixel centre exactly halfway. Colours are taken at centres, so the ends
    // miss pure black and white: 0.5 / 101 * 255 = 1.3 gives 1, and 100.5 / 101 * 255 = 253.7
    // gives 254.
    Begin(101, 1);
    std::array<Renderer::Vertex, 4> v = {
        Renderer::Vertex{{0, 0}, Color(0, 0, 0), {}}, Renderer::Vertex{{101, 0}, Color(1, 1, 1), {}},
        Renderer::Vertex{{101, 1}, Color(1, 1, 1), {}}, Renderer::Vertex{{0, 1}, Color(0, 0, 0), {}}};
    std::array<int, 6> idx = {0, 1, 2, 0, 2, 3};
    r.DrawGeometry(nullptr, v, idx);
    EXPECT_EQ(At(0, 0).r, 1);
    EXPECT_EQ(At(50, 0).r, 128);
    EXPECT_EQ(At(100, 0).r, 254);
}

TEST_F(SoftwareRendererTest, BadGeometryIsIgnored) {
    Begin(10, 10);
    // These three vertices would form a visible red triangle, so a bad index replaced by a valid
    // one could show up as paint.
    std::array<Renderer::Vertex, 3> v = {Renderer::Vertex{{0, 0}, Color(1, 0, 0), {}},
                                         Renderer::Vertex{{10, 0}, Color(1, 0, 0), {}},
                                         Renderer::Vertex{{0, 10}, Color(1, 0, 0), {}}};
    std::array<int, 7> idx = {0, 1, 5, -1, 1, 2, 0};  // out of range, negative, and a stray index
    r.DrawGeometry(nullptr, v, idx);
    // Converting NaN or values this large to int is undefined in C++, so the renderer has to
    // reject or limit them before it works out pixel bounds.
    std::array<Renderer::Vertex, 3> huge = {Renderer::Vertex{{-1e30f, 0}, Color(1, 0, 0), {}},
                                            Renderer::Vertex{{NAN, 5}, Color(1, 0, 0), {}},
                                            Renderer::Vertex{{0, 1e30f}, Color(1, 0, 0), {}}};
    std::array<int, 3> tri = {0, 1, 2};
    r.DrawGeometry(nullptr, huge, tri);
    auto broken = std::make_shared<Texture2D>();
    broken->width = 4;
    // The size promises 64 bytes of texels while the vector is empty; trusting width and height
    // alone would read past its end.
    broken->height = 4;  // and no pixels
    Fill(Box(0, 0, 10, 10), Color::white(), 1, broken);
    EXPECT_EQ(CountNot(kBlack), 0) << "the frame keeps its clear colour";
}

class SoftwareRendererShadowTest : public SoftwareRendererTest {
protected:
    // Holds only for frames cleared to white, which is why the tests here pass white to Begin.
    int AlphaAt(int x, int y) const { return 255 - At(x, y).r; }  // black shadow on white
    // Without a shape the corners alone cast the shadow; with one, its alpha is stretched over the
    // same corners.
    void DrawShadow(std::array<Vector2, 4> corners, float blur, Color color = Color(0, 0, 0, 1),
                    std::shared_ptr<const Texture2D> shape = nullptr) {
        Renderer::Shadow s;
        s.corners = corners;
        s.blur = blur;
        s.color = color;
        s.shape = std::move(shape);
        r.DrawShadow(s);
    }
};

TEST_F(SoftwareRendererShadowTest, EdgesFadeSoftlyFromFullToNothing) {
    Begin(200, 200, Color::white());
    DrawShadow(Box(50, 50, 100, 100), 16);
    EXPECT_EQ(AlphaAt(100, 100), 255);  // well inside
    // The centre of row 30 lies 19.5 pixels above the edge, more than the blur of 16.
    EXPECT_EQ(AlphaAt(100, 30), 0);     // beyond the blur
    EXPECT_EQ(AlphaAt(30, 100), 0);
    // Across the top edge the shadow passes through intermediate values, never rising outwards.
    int intermediate = 0;
    int previous = 255;
    // Walks from 30 rows inside the top edge to 25 outside it, so strength may only stay level or
    // fall.
    for (int y = 80; y >= 25; --y) {
        int a = AlphaAt(100, y);
        EXPECT_LE(a, previous) << "at y " << y;
        previous = a;
        intermediate += (a > 10 && a < 245) ? 1 : 0;
    }
    EXPECT_GE(intermediate, 16);
    // A blurred straight edge is near half strength on the edge itself. At a corner two such edges
    // multiply to about a quarter, hence the stricter check that follows.
    int atEdge = AlphaAt(100, 50);
    EXPECT_GT(atEdge, 80);
    EXPECT_LT(atEdge, 180);
    // Corners are softer than the middle of an edge.
    EXPECT_LT(AlphaAt(50, 50), atEdge);
}

TEST_F(SoftwareRendererShadowTest, ColourAlphaScalesTheShadow) {
    Begin(200, 200, Color::white());
    DrawShadow(Box(50, 50, 100, 100), 10, Color(0, 0, 0, 0.85882354f));
    // 0.85882354 * 255 = 219, so well inside the shape the blur leaves the colour's own alpha
    // unchanged.
    EXPECT_EQ(AlphaAt(100, 100), 219);
}

TEST_F(SoftwareRendererShadowTest, TurnedShadowFollowsTheShape) {
    Begin(200, 200, Color::white());
    DrawShadow(Turned({100, 100}, 80, 80, 45), 6);
    EXPECT_EQ(AlphaAt(100, 100), 255);
    // The diamond's tip is at 100 - 56.6 = 43.4, and this pixel lies about 13 pixels inside the
    // nearest slanted edge, over twice the blur.
    EXPECT_EQ(AlphaAt(100, 62), 255);  // inside the diamond's top tip, clear of its fade
    EXPECT_EQ(AlphaAt(55, 55), 0);     // the unturned square's corner
}

// A 40 x 40 texture holding an opaque disc on a transparent ground.
std::shared_ptr<Texture2D> Disc() {
    auto t = std::make_shared<Texture2D>();
    t->width = 40;
    t->height = 40;
    for (int y = 0; y < 40; ++y) {
        for (int x = 0; x < 40; ++x) {
            float dx = static_cast<float>(x) + 0.5f - 20;
            float dy = static_cast<float>(y) + 0.5f - 20;
            // Distances are taken from texel centres. A radius of 18 about the middle at 20 leaves
            // two clear texels on every side, so the disc never touches the texture's border.
            uint8_t a = dx * dx + dy * dy <= 18 * 18 ? 255 : 0;
            t->pixels.insert(t->pixels.end(), {0, 0, 0, a});
        }
    }
    return t;
}

TEST_F(SoftwareRendererShadowTest, ShapedShadowFollowsTheSpritesAlpha) {
    Begin(200, 200, Color::white());
    // The 40 texels stretch to 100 pixels, a factor of 2.5, so the disc has a radius of 45 pixels
    // and its top edge is at row 55. The loop below crosses that edge.
    DrawShadow(Box(50, 50, 100, 100), 10, Color(0, 0, 0, 1), Disc());
    EXPECT_GT(AlphaAt(100, 100), 250);  // the disc's centre
    EXPECT_EQ(AlphaAt(55, 55), 0);      // the square's corner, outside the disc
    EXPECT_EQ(AlphaAt(100, 34), 0);     // beyond the fade
    int intermediate = 0;
    for (int y = 60; y >= 40; --y) {
        int a = AlphaAt(100, y);
        intermediate += (a > 10 && a < 245) ? 1 : 0;
    }
    EXPECT_GE(intermediate, 6);
}

TEST_F(SoftwareRendererShadowTest, OpaqueShapeCastsTheRectanglesShadow) {
    Begin(200, 200, Color::white());
    DrawShadow(Box(50, 50, 100, 100), 12);
    Texture2D plain = r.ReadPixels();
    auto opaque = std::make_shared<Texture2D>();
    opaque->width = 4;
    opaque->height = 4;
    // 4 * 4 texels of four bytes, all opaque white. The shadow must still come out black, so only
    // the shape's alpha may count, not its colour.
    opaque->pixels.assign(64, 255);
    Begin(200, 200, Color::white());
    DrawShadow(Box(50, 50, 100, 100), 12, Color(0, 0, 0, 1), opaque);
    // Compared byte for byte: an opaque shape has to take the same result as no shape, without a
    // rounding difference.
    EXPECT_EQ(r.ReadPixels().pixels, plain.pixels);
}

TEST_F(SoftwareRendererShadowTest, ShapeShrunkBelowItsBlurCastsTheRectanglesShadow) {
    // As a scale animation nears zero the blur spans ever more of the shape's texels; a mask that
    // wide would not fit in memory.
    for (float side : {2.0f, 0.01f}) {
        SCOPED_TRACE(side);
        Begin(200, 200, Color::white());
        DrawShadow(Box(100 - side / 2, 100 - side / 2, side, side), 40);
        Texture2D plain = r.ReadPixels();
        Begin(200, 200, Color::white());
        // The disc has 40 texels across, so at side 2 one pixel spans 20 texels and the blur of 40
        // spans 800. At side 0.01 it would span 160000 texels.
        DrawShadow(Box(100 - side / 2, 100 - side / 2, side, side), 40, Color(0, 0, 0, 1), Disc());
        EXPECT_EQ(r.ReadPixels().pixels, plain.pixels);
    }
}

TEST_F(SoftwareRendererShadowTest, ZeroBlurIsHardEdged) {
    Begin(100, 100, Color::white());
    // With no blur the shadow must cover the same pixels as a plain quad, columns and rows 20 to
    // 59, at full strength and with no fade.
    DrawShadow(Box(20, 20, 40, 40), 0);
    EXPECT_EQ(AlphaAt(20, 20), 255);
    EXPECT_EQ(AlphaAt(19, 20), 0);
    EXPECT_EQ(AlphaAt(59, 59), 255);
    EXPECT_EQ(AlphaAt(60, 59), 0);
}

// 12 x 8 texels: an opaque gradient, a transparent band and a translucent corner.
std::shared_ptr<Texture2D> Pattern() {
    // Each call returns a new texture object with equal pixels, a difference the retained test
    // below depends on.
    auto t = std::make_shared<Texture2D>();
    t->width = 12;
    t->height = 8;
    for (int y = 0; y < 8; ++y) {
        for (int x = 0; x < 12; ++x) {
            // Columns 5 and 6 are clear, columns 9 to 11 of rows 5 to 7 have alpha 90 and the rest
            // is opaque, so one row can take a renderer through all three kinds of texel.
            const int a = x == 5 || x == 6 ? 0 : (x > 8 && y > 4 ? 90 : 255);
            t->pixels.insert(t->pixels.end(),
                             {static_cast<uint8_t>(x * 21), static_cast<uint8_t>(y * 33),
                              static_cast<uint8_t>((x * y * 7) % 256), static_cast<uint8_t>(a)});
        }
    }
    return t;
}

// The shortcuts (plain fills, texel-for-texel copies, opaque and transparent texels) against the
// general filtered path, on a textured ground with translucent texels and a see-through frame.
struct PathCase {
    const char* name;
    std::array<Vector2, 4> corners;
    Color color;
    bool textured;
    Rect clip;  // empty: none
};

void PrintTo(const PathCase& c, std::ostream* out) {
    *out << c.name;
}

class SoftwareRendererPathTest : public SoftwareRendererTest, public ::testing::WithParamInterface<PathCase> {
protected:
    Texture2D Draw(const PathCase& c, bool fast) {
        // Set on every call, since the renderer is shared by the drawings being compared and would
        // keep the last setting.
        r.SetFastPaths(fast);
        Begin(48, 40, Color(0.2f, 0.4f, 0.6f, 0.5f));
        // Colour and alpha vary across the ground, so a shortcut that skips the blend or
        // mishandles the frame's own alpha gives a visible difference.
        std::array<Renderer::Vertex, 4> ground = {Renderer::Vertex{{0, 0}, Color(1, 0, 0, 0.3f), {}},
                                                  Renderer::Vertex{{48, 0}, Color(0, 1, 0, 0.9f), {}},
                                                  Renderer::Vertex{{48, 40}, Color(0, 0, 1, 0.6f), {}},
                                                  Renderer::Vertex{{0, 40}, Color(1, 1, 1, 0.1f), {}}};
        std::array<int, 6> idx = {0, 1, 2, 0, 2, 3};
        r.DrawGeometry(nullptr, ground, idx);
        // Applied after the ground, so that it limits only the case's shape; Begin has already
        // dropped any earlier clip.
        if (c.clip.width > 0) {
            r.SetClipRect(c.clip);
        }
        Fill(c.corners, c.color, 1, c.textured ? Pattern() : nullptr);
        return r.ReadPixels();
    }
};

TEST_P(SoftwareRendererPathTest, ShortcutsDrawWhatTheGeneralPathDraws) {
    const PathCase& c = GetParam();
    const Texture2D general = Draw(c, false);
    const Texture2D fast = Draw(c, true);
    // This quad lies wholly off the frame, which leaves the bare ground as a reference. Counting
    // bytes that differ from it stops a case from passing because both paths drew nothing.
    const Texture2D untouched = Draw({"none", Box(-100, -100, 1, 1), Color::white(), false, {}}, false);
    ASSERT_EQ(fast.pixels.size(), general.pixels.size());
    int drawn = 0;
    int worst = 0;
    for (std::size_t i = 0; i < fast.pixels.size(); ++i) {
        // Covers alpha as well as colour; one level is allowed for different rounding in the two
        // paths.
        worst = std::max(worst, std::abs(fast.pixels[i] - general.pixels[i]));
        drawn += general.pixels[i] != untouched.pixels[i] ? 1 : 0;
    }
    EXPECT_LE(worst, 1);
    EXPECT_GT(drawn, 20);  // the case drew something
}

// Some cases come close to a shortcut without fitting it. The mirrored one has the texture's exact
// size but runs its columns backwards, and one_to_one_between_pixels is offset by fractions and
// needs filtering. In plain_beyond_one, red 1.6 at alpha 0.5 gives 0.8 if multiplied before
// limiting and 0.5 if limited first, so both paths must limit at the same stage.
INSTANTIATE_TEST_SUITE_P(
    Paths, SoftwareRendererPathTest,
    ::testing::Values(
        PathCase{"one_to_one", Box(3, 4, 12, 8), Color::white(), true, {}},
        PathCase{"one_to_one_tinted", Box(3, 4, 12, 8), Color(1, 0.5f, 0.25f, 0.7f), true, {}},
        PathCase{"one_to_one_between_pixels", Box(3.5f, 4.25f, 12, 8), Color::white(), true, {}},
        PathCase{"one_to_one_off_every_edge", Box(-5, -3, 12, 8), Color::white(), true, {}},
        PathCase{"one_to_one_clipped", Box(3, 4, 12, 8), Color::white(), true, Rect(5, 5, 6, 4)},
        PathCase{"mirrored",
                 {Vector2{15, 4}, Vector2{3, 4}, Vector2{3, 12}, Vector2{15, 12}},
                 Color::white(),
                 true,
                 {}},
        PathCase{"scaled_up", Box(2, 3, 30, 20), Color::white(), true, {}},
        PathCase{"scaled_down_tinted", Box(2.3f, 3.7f, 7, 5), Color(0.3f, 1, 0.6f, 0.8f), true, {}},
        PathCase{"scaled_off_the_right_and_bottom", Box(30, 25, 30, 20), Color::white(), true, {}},
        PathCase{"rotated", Turned({24, 20}, 30, 20, 30), Color::white(), true, {}},
        PathCase{"rotated_quarter", Turned({24, 20}, 24, 16, 90), Color(1, 1, 1, 0.5f), true, {}},
        PathCase{"rotated_off_the_left", Turned({4, 20}, 30, 20, 200, 1.3f), Color::white(), true, {}},
        PathCase{"black_like_a_shadow", Box(1.5f, 2.25f, 33, 21), Color(0, 0, 0, 0.86f), true, {}},
        PathCase{"black_turned", Turned({24, 20}, 30, 20, 75), Color(0, 0, 0, 1), true, {}},
        PathCase{"plain_opaque", Box(5, 5, 20, 10), Color(0.9f, 0.2f, 0.4f), false, {}},
        PathCase{"plain_translucent", Box(5.5f, 5, 20, 10), Color(0.9f, 0.2f, 0.4f, 0.35f), false, {}},
        PathCase{"plain_rotated_clipped", Turned({24, 20}, 40, 30, 15), Color(0.1f, 0.7f, 0.3f, 0.6f), false,
                 Rect(10, 0, 30, 25)},
        PathCase{"plain_beyond_one", Box(5, 5, 20, 10), Color(1.6f, 0.2f, 0.4f, 0.5f), false, {}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(SoftwareRendererTest, SharingTheFrameAmongThreadsChangesNoPixel) {
    // Enough overlapping geometry that the frame is shared out, its rows dealt in stripes.
    auto draw = [&](int threads) {
        r.SetThreads(threads);
        Begin(300, 200, Color(0.1f, 0.2f, 0.3f));
        Fill(Box(0, 0, 300, 200), Color(0.5f, 0.7f, 0.2f, 0.4f), 1, Pattern());
        // The quads march right and down while the shadows march left, so they overlap at many
        // angles. Blending depends on order, so each thread has to keep the drawing order within
        // its own rows.
        for (int k = 0; k < 12; ++k) {
            Fill(Turned({25.0f * k + 10, 13.0f * k + 20}, 90, 60, 17.0f * k), Color(1, 1, 1, 0.8f), 1,
                 Pattern());
            Renderer::Shadow s;
            s.corners = Turned({300.0f - 20 * k, 15.0f * k}, 70, 40, 9.0f * k);
            s.blur = 6;
            r.DrawShadow(s);
        }
        return r.ReadPixels().pixels;
    };
    // One thread gives the reference, and the others must equal it exactly. Three threads cannot
    // divide the 200 rows evenly, which tests the uneven share.
    const auto alone = draw(1);
    EXPECT_EQ(draw(3), alone);
    EXPECT_EQ(draw(4), alone);
}

// A retained frame redraws only where it differs from the last one, and shows what a whole redraw
// shows: each change damages where its shape was and where it is, nothing else.
TEST(SoftwareRendererRetainedTest, AFrameRedrawsOnlyWhereItChanged) {
    struct Shape {
        std::array<Vector2, 4> corners;
        Color color;
        std::shared_ptr<const Texture2D> texture;
    };
    // Shared by the before and after scenes, so that the texture counts as changed only in the
    // case that replaces it.
    const auto pattern = Pattern();
    // Listed in drawing order, with the background first and covering the whole frame.
    const std::vector<Shape> before = {
        {Box(0, 0, 200, 120), Color(0.2f, 0.4f, 0.3f), nullptr},
        {Box(10, 10, 40, 30), Color(1, 0, 0), nullptr},
        {Box(30, 20, 40, 30), Color(0, 0, 1, 0.5f), nullptr},
        {Turned({150, 60}, 40, 24, 20), Color::white(), pattern},
        {Box(120, 95, 50, 20), Color(1, 1, 0), nullptr},
    };
    struct Case {
        const char* name;
        std::function<void(std::vector<Shape>&)> change;
        FrameDamage::Box changed;  // where the shapes changed, old and new bounds; empty: nothing
    };
    // Each box joins the old and new bounds, with exclusive far edges. Moving 10..50 by 10..40 to
    // 14..54 by 12..42 gives 10, 10, 54, 42. For new_texture the turned 40 x 24 shape reaches 20 *
    // cos 20 + 12 * sin 20 = 22.9 pixels to either side of 150, so about 128 to 172. Its pixels
    // are equal to the old ones, but a different texture object still has to count as a change.
    const std::vector<Case> cases = {
        {"nothing", [](auto&) {}, {}},
        {"moved", [](auto& s) { s[1].corners = Box(14, 12, 40, 30); }, {10, 10, 54, 42}},
        {"hidden", [](auto& s) { s.erase(s.begin() + 4); }, {120, 95, 170, 115}},
        {"shown",
         [](auto& s) {
             s.push_back({Box(80, 70, 20, 10), Color(0, 1, 0), nullptr});
         },
         {80, 70, 100, 80}},
        {"recoloured", [](auto& s) { s[2].color = Color(0, 1, 1, 0.5f); }, {30, 20, 70, 50}},
        // The two overlapping squares swap places in the drawing order.
        {"reordered", [](auto& s) { std::swap(s[1], s[2]); }, {10, 10, 70, 50}},
        {"new_texture", [](auto& s) { s[3].texture = Pattern(); }, {128, 42, 172, 78}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A copy, so that one case's change does not leak into the next; the texture pointers stay
        // shared.
        std::vector<Shape> after = before;
        c.change(after);
        auto draw = [](Renderer& r, const std::vector<Shape>& shapes) {
            r.BeginFrame(200, 120, Color::black());
            for (const Shape& s : shapes) {
                Renderer::Quad q;
                q.corners = s.corners;
                q.color = s.color;
                q.texture = s.texture;
                r.DrawQuad(q);
            }
            // Completes the drawing but leaves the frame open, so damage and pixels are read
            // before EndFrame.
            r.Finish();
        };
        SoftwareRenderer retained{{200, 120}};
        retained.SetRetained(true);
        draw(retained, before);
        // With no earlier frame to compare against, the whole frame counts as damaged.
        ASSERT_EQ(retained.damage(), (std::vector<FrameDamage::Box>{{0, 0, 200, 120}})) << "the first frame";
        // Closes the first frame, so that the next one is compared with it.
        retained.EndFrame();
        draw(retained, after);
        SoftwareRenderer whole{{200, 120}};
        draw(whole, after);
        // Catches damage that is too small: a changed pixel outside the boxes would keep its old
        // colour and differ from the full redraw.
        EXPECT_EQ(retained.ReadPixels().pixels, whole.ReadPixels().pixels);
        if (c.changed.empty()) {
            EXPECT_TRUE(retained.damage().empty());
            continue;
        }
        ASSERT_FALSE(retained.damage().empty());
        // Catches damage that is too large: every box must lie within the expected area widened by
        // two pixels on each side.
        for (const FrameDamage::Box& b : retained.damage()) {
            // A pixel of slack either way, for the fill's rounding.
            EXPECT_GE(b.x0, c.changed.x0 - 2);
            EXPECT_GE(b.y0, c.changed.y0 - 2);
            EXPECT_LE(b.x1, c.changed.x1 + 2);
            EXPECT_LE(b.y1, c.changed.y1 + 2);
        }
        retained.EndFrame();
    }
}

}  // namespace
