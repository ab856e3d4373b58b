/*
 * Checks the card images through the same resource names that loading code would use, down to
 * single pixels. The fixture points the data path at the build's data folder and registers the
 * images; a test then loads the sheet "Cards/1" or the sprite "Cards/Cover" and examines names,
 * rectangles and alpha. Registration and loading are separate steps, which lets the last test swap
 * the folder between them and watch both loads fail.
 */
#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/core/Debug.h"
#include "engine/platform/Application.h"
#include "engine/scene/Resources.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/SpriteSheet.h"
#include "scenes/CardImages.h"
#include "support/TempFolder.h"

using namespace tessel;

namespace {

constexpr float kCardWidth = 256;
constexpr float kCardHeight = 400;

// The card images the build painted, registered as the game registers them.
class CardImagesTest : public ::testing::Test {
protected:
    // The sink goes in before registration, so messages logged while registering are captured too.
    CardImagesTest() {
        Application::SetDataPath(CARDROW_BINARY_DIR "/data");
        Debug::AddSink(log);
        RegisterCardImages();
    }
    // Images, sinks and data path are reached through static calls, so whatever stayed set here
    // would carry over into the next test.
    ~CardImagesTest() override {
        Resources::Clear();
        Debug::RemoveSink(log);
        Application::SetDataPath("");
    }

    // The alpha of a sprite's pixel, x and y from its top-left.
    static uint8_t Alpha(const Sprite& sprite, int x, int y) {
        const Texture2D& t = *sprite.texture;
        const int tx = static_cast<int>(sprite.rect.x) + x;
        const int ty = static_cast<int>(sprite.rect.y) + y;
        // Rows are counted in the texture's width, not the sprite's, with four bytes a pixel and
        // alpha last. In a texture 1024 wide, the corner of a sprite at (256, 400) is byte (400 *
        // 1024 + 256) * 4 + 3 = 1639427.
        return t.Pixels()[(static_cast<std::size_t>(ty) * t.width + tx) * 4 + 3];
    }

    std::shared_ptr<CaptureSink> log = std::make_shared<CaptureSink>();
};

TEST_F(CardImagesTest, SheetHoldsEveryFaceByNameAtCardSize) {
    auto sheet = Resources::Load<SpriteSheet>("Cards/1");
    ASSERT_NE(sheet, nullptr) << (log->Messages().empty() ? "" : log->Messages().back());
    // A run that draws nothing (a headless match) needs the faces' rectangles, never their pixels.
    EXPECT_FALSE(sheet->sprites.front()->texture->HoldsPixels());
    // Nine names in four suits make 36 faces, "1-6" to "4-a".
    const std::vector<std::string> cardNames = {"6", "7", "8", "9", "10", "j", "q", "k", "a"};
    std::set<std::string> expected;
    for (int suit = 1; suit <= 4; ++suit) {
        for (const auto& card : cardNames) {
            expected.insert(std::to_string(suit) + "-" + card);
        }
    }
    std::set<std::string> names;
    for (const auto& sprite : sheet->sprites) {
        names.insert(sprite->name);
        SCOPED_TRACE(sprite->name);
        EXPECT_EQ(sprite->rect.size(), Vector2(kCardWidth, kCardHeight));
        // Opaque in the middle, see-through at the rounded corner.
        EXPECT_EQ(Alpha(*sprite, 128, 200), 255);
        EXPECT_EQ(Alpha(*sprite, 0, 0), 0);
    }
    EXPECT_EQ(names, expected);
    // The set of names hides repeats: 37 sprites with one name twice would still give 36 names,
    // and only this count would fail.
    EXPECT_EQ(sheet->sprites.size(), expected.size()) << "no face twice";
}

TEST_F(CardImagesTest, FacesDifferFromEachOther) {
    auto sheet = Resources::Load<SpriteSheet>("Cards/1");
    ASSERT_NE(sheet, nullptr);
    // Identical pictures collapse into one entry, so the set ends up smaller than the sheet if two
    // faces look the same.
    std::set<std::vector<uint8_t>> pictures;
    for (const auto& sprite : sheet->sprites) {
        std::vector<uint8_t> picture;
        const Texture2D& t = *sprite->texture;
        for (int y = 0; y < static_cast<int>(sprite->rect.height); ++y) {
            // A sprite's rows are not adjacent in the sheet, so they are copied one at a time.
            const auto row =
                t.Pixels().begin() + ((static_cast<std::ptrdiff_t>(sprite->rect.y) + y) * t.width +
                                      static_cast<std::ptrdiff_t>(sprite->rect.x)) *
                                         4;
            picture.insert(picture.end(), row, row + static_cast<std::ptrdiff_t>(sprite->rect.width) * 4);
        }
        pictures.insert(std::move(picture));
    }
    EXPECT_EQ(pictures.size(), sheet->sprites.size());
}

TEST_F(CardImagesTest, CoverIsOneCardSizedSprite) {
    auto cover = Resources::Load<Sprite>("Cards/Cover");
    ASSERT_NE(cover, nullptr);
    EXPECT_EQ(cover->name, "Cover");
    EXPECT_EQ(cover->rect, Rect(0, 0, kCardWidth, kCardHeight));
    EXPECT_EQ(Alpha(*cover, 128, 200), 255);
}

TEST_F(CardImagesTest, MissingFilesAreLoggedAndLeaveNoImage) {
    testing_support::TempFolder empty;
    Application::SetDataPath(empty.path());
    EXPECT_EQ(Resources::Load<SpriteSheet>("Cards/1"), nullptr);
    EXPECT_EQ(Resources::Load<Sprite>("Cards/Cover"), nullptr);
    EXPECT_TRUE(log->Contains("Card faces not loaded"));
    EXPECT_TRUE(log->Contains("Card back not loaded"));
}

}  // namespace
