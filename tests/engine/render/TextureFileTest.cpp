#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

#include "engine/core/Debug.h"
#include "engine/render/TextureFile.h"
#include "support/TempFolder.h"

using testing_support::TempFolder;

using namespace tessel;

namespace {

// Each test writes into a folder of its own, so that checkouts testing side by side do not collide.
class TextureFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_FALSE(temp.path().empty()) << "no temporary folder";
        folder = temp.path();
    }
    TempFolder temp;
    std::filesystem::path folder;
};

TEST_F(TextureFileTest, PngRoundTripKeepsEveryPixelAndAlpha) {
    Texture2D t;
    t.width = 5;
    t.height = 3;
    for (int i = 0; i < t.width * t.height; ++i) {
        t.pixels.insert(t.pixels.end(),
                        {static_cast<uint8_t>(i * 17), static_cast<uint8_t>(255 - i * 3),
                         static_cast<uint8_t>(i % 2 ? 255 : 0), static_cast<uint8_t>(i * 16)});
    }
    std::string path = (folder / "shot.png").string();
    std::string error;
    ASSERT_TRUE(TextureFile::SavePng(t, path, &error)) << error;
    EXPECT_FALSE(std::filesystem::exists(path + ".part"));
    auto back = TextureFile::Load(path, &error);
    ASSERT_NE(back, nullptr) << error;
    EXPECT_EQ(back->width, 5);
    EXPECT_EQ(back->height, 3);
    EXPECT_EQ(back->pixels, t.pixels);
    EXPECT_EQ(back->name, "shot");
}

// PNG files are decoded by libpng itself, other formats by SDL2_image: every image the build made
// reads as SDL2_image reads it, pixel for pixel (no gamma or alpha conversion on the way).
TEST_F(TextureFileTest, TheBuildsImagesReadAsSdlImageReadsThem) {
    int compared = 0;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(CARDROW_BINARY_DIR "/data")) {
        if (entry.path().extension() != ".png") {
            continue;
        }
        const std::string path = entry.path().string();
        auto ours = TextureFile::Load(path);
        ASSERT_NE(ours, nullptr) << path;
        SDL_Surface* loaded = IMG_Load(path.c_str());
        ASSERT_NE(loaded, nullptr) << path;
        SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
        SDL_FreeSurface(loaded);
        ASSERT_NE(rgba, nullptr) << path;
        std::vector<uint8_t> theirs;
        for (int y = 0; y < rgba->h; ++y) {
            const auto* row =
                static_cast<const uint8_t*>(rgba->pixels) + static_cast<std::ptrdiff_t>(y) * rgba->pitch;
            theirs.insert(theirs.end(), row, row + rgba->w * 4);
        }
        EXPECT_EQ(ours->width, rgba->w) << path;
        EXPECT_EQ(ours->height, rgba->h) << path;
        EXPECT_TRUE(ours->pixels == theirs) << path;
        SDL_FreeSurface(rgba);
        ++compared;
    }
    EXPECT_GT(compared, 0);
}

TEST_F(TextureFileTest, SavingReplacesAnExistingFile) {
    Texture2D t;
    t.width = 1;
    t.height = 1;
    t.pixels = {1, 2, 3, 255};
    std::string path = (folder / "same.png").string();
    ASSERT_TRUE(TextureFile::SavePng(t, path));
    t.pixels = {9, 8, 7, 255};
    ASSERT_TRUE(TextureFile::SavePng(t, path));
    EXPECT_EQ(TextureFile::Load(path)->pixels, t.pixels);
}

TEST_F(TextureFileTest, ErrorsSayWhatWentWrong) {
    Texture2D t;
    t.width = 1;
    t.height = 1;
    t.pixels = {1, 2, 3, 255};
    std::string error;
    EXPECT_FALSE(TextureFile::SavePng(t, (folder / "missing-folder" / "x.png").string(), &error));
    EXPECT_NE(error.find("missing-folder/x.png"), std::string::npos) << error;

    Texture2D empty;
    EXPECT_FALSE(TextureFile::SavePng(empty, (folder / "empty.png").string(), &error));
    EXPECT_NE(error.find("empty"), std::string::npos) << error;

    EXPECT_EQ(TextureFile::Load((folder / "nothing.png").string(), &error), nullptr);
    EXPECT_NE(error.find("nothing.png"), std::string::npos) << error;
}

// A PNG opened knows its size from the header alone and decodes on first use; a GPU's copy may
// replace the pixels unless something read them on the CPU, and they decode again when asked.
TEST_F(TextureFileTest, OpenedPngDecodesOnFirstUseAndAgainAfterRelease) {
    Texture2D t;
    t.width = 4;
    t.height = 2;
    for (int i = 0; i < t.width * t.height; ++i) {
        t.pixels.insert(t.pixels.end(), {static_cast<uint8_t>(i * 30), 5, 6, static_cast<uint8_t>(255 - i)});
    }
    const std::string path = (folder / "lazy.png").string();
    ASSERT_TRUE(TextureFile::SavePng(t, path));

    auto opened = TextureFile::Open(path);
    ASSERT_NE(opened, nullptr);
    EXPECT_EQ(opened->name, "lazy");
    EXPECT_EQ(opened->width, 4);
    EXPECT_EQ(opened->height, 2);
    EXPECT_FALSE(opened->HoldsPixels());
    ASSERT_TRUE(opened->Decode());
    EXPECT_EQ(opened->pixels, t.pixels);
    EXPECT_TRUE(opened->ReleaseUploaded());
    EXPECT_FALSE(opened->HoldsPixels());
    EXPECT_EQ(opened->Pixels(), t.pixels);
    EXPECT_FALSE(opened->ReleaseUploaded()) << "read on the CPU, so kept";
    EXPECT_FALSE(t.ReleaseUploaded()) << "made in memory: nothing to decode it again from";

    auto ahead = TextureFile::Open(path);
    ahead->DecodeAhead();
    EXPECT_EQ(ahead->Pixels(), t.pixels);
}

// Shadows read a texture's alpha alone: that keeps no claim on the pixels once a GPU has them, in
// either order (the shape asked for before the upload, or after it).
TEST_F(TextureFileTest, AlphaOfAnOpenedPngOutlivesItsUploadedPixels) {
    Texture2D t;
    t.width = 3;
    t.height = 1;
    t.pixels = {1, 2, 3, 0, 4, 5, 6, 128, 7, 8, 9, 255};
    const std::string path = (folder / "shape.png").string();
    ASSERT_TRUE(TextureFile::SavePng(t, path));
    const std::vector<uint8_t> alpha = {0, 128, 255};

    auto before = TextureFile::Open(path);
    EXPECT_EQ(before->Alpha(), alpha);
    EXPECT_TRUE(before->ReleaseUploaded());

    auto after = TextureFile::Open(path);
    ASSERT_TRUE(after->Decode());
    EXPECT_TRUE(after->ReleaseUploaded());
    EXPECT_EQ(after->Alpha(), alpha);
    EXPECT_FALSE(after->HoldsPixels()) << "decoded again for the alpha, and let go again";

    // Opaque throughout: no alpha kept, and none to decode again for.
    t.pixels = {1, 2, 3, 255, 4, 5, 6, 255, 7, 8, 9, 255};
    ASSERT_TRUE(TextureFile::SavePng(t, path));
    auto opaque = TextureFile::Open(path);
    ASSERT_TRUE(opaque->Decode());
    EXPECT_TRUE(opaque->ReleaseUploaded());
    EXPECT_TRUE(opaque->Alpha().empty());
    EXPECT_FALSE(opaque->HoldsPixels());
}

// A file that changes between its opening and its first use gives no pixels, says so once, and the
// texture draws as nothing rather than as a picture of the wrong size.
TEST_F(TextureFileTest, FileChangedAfterOpeningDecodesToNothingAndIsLogged) {
    Texture2D small;
    small.width = 2;
    small.height = 2;
    small.pixels.assign(16, 200);
    Texture2D wide = small;
    wide.width = 4;
    wide.height = 1;
    struct Case {
        const char* name;
        std::function<void(const std::string&)> change;
    };
    const std::vector<Case> cases = {
        {"removed", [](const std::string& p) { std::filesystem::remove(p); }},
        {"another size", [&](const std::string& p) { ASSERT_TRUE(TextureFile::SavePng(wide, p)); }},
        {"cut short", [](const std::string& p) { std::filesystem::resize_file(p, 40); }},
    };
    auto log = std::make_shared<CaptureSink>();
    Debug::AddSink(log);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        log->Clear();
        const std::string path = (folder / "changed.png").string();
        ASSERT_TRUE(TextureFile::SavePng(small, path));
        auto opened = TextureFile::Open(path);
        ASSERT_NE(opened, nullptr);
        c.change(path);
        EXPECT_TRUE(opened->Pixels().empty());
        EXPECT_FALSE(opened->Decode());
        EXPECT_EQ(log->Messages().size(), 1u);
        EXPECT_TRUE(log->Contains("changed.png"));
    }
    Debug::RemoveSink(log);
}

// A picture drawn smaller than its source is decoded at that size, rounded up to an eighth (a
// quarter at least), averaged without darkening its transparent edges, and decoded whole again once
// it is drawn larger.
TEST_F(TextureFileTest, APictureIsHeldAtTheSizeItIsDrawnAt) {
    Texture2D t;
    t.width = 16;
    t.height = 8;
    for (int y = 0; y < 8; ++y) {
        for (int x = 0; x < 16; ++x) {
            // Opaque red on the left, transparent black on the right.
            t.pixels.insert(t.pixels.end(), x < 8 ? std::initializer_list<uint8_t>{255, 0, 0, 255}
                                                  : std::initializer_list<uint8_t>{0, 0, 0, 0});
        }
    }
    const std::string path = (folder / "art.png").string();
    ASSERT_TRUE(TextureFile::SavePng(t, path));
    auto art = TextureFile::Open(path);
    ASSERT_NE(art, nullptr);
    EXPECT_FALSE(art->DrawnAt(0.3f)) << "nothing was held yet";
    EXPECT_EQ(art->pixelWidth(), 6);  // 16 at 3/8 (0.3 with room to grow, rounded up to an eighth)
    EXPECT_EQ(art->pixelHeight(), 3);
    ASSERT_TRUE(art->Decode());
    ASSERT_EQ(art->pixels.size(), 6u * 3 * 4);
    const uint8_t* edge = &art->pixels[2 * 4];  // covers 5.33 to 8 of the source: all red
    EXPECT_EQ((std::vector<uint8_t>(edge, edge + 4)), (std::vector<uint8_t>{255, 0, 0, 255}));
    const uint8_t* across = &art->pixels[3 * 4];  // 8 to 10.67: transparent; red, not darkened, where seen
    EXPECT_EQ(across[3], 0);
    EXPECT_FALSE(art->DrawnAt(0.2f)) << "drawn smaller as well: the larger size is kept";
    EXPECT_TRUE(art->DrawnAt(1.0f));
    EXPECT_EQ(art->pixelWidth(), 16);
    ASSERT_TRUE(art->Decode());
    EXPECT_EQ(art->pixels, t.pixels);
    Texture2D::ForgetDrawnSizes();
    EXPECT_TRUE(art->DrawnAt(0.1f)) << "a new round of sizes shrinks it again";
    EXPECT_EQ(art->pixelWidth(), 4);  // a quarter at the least
    Texture2D::FreeRetired();
}

TEST(TextureScaleTest, DrawingsAreHeldAtAStepOfAnEighth) {
    const struct {
        float drawnAt, held;
    } cases[] = {{1.0f, 1.0f},    {2.0f, 1.0f},       {0.5f, 0.5f},   {0.55f, 0.5f},
                 {0.56f, 0.625f}, {1.0f / 3, 0.375f}, {0.05f, 0.25f}, {0.0f, 1.0f}};
    for (const auto& c : cases) {
        EXPECT_EQ(Texture2D::ScaleStep(c.drawnAt), c.held) << c.drawnAt;
    }
}

}  // namespace
