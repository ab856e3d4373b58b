/*
 * Checks the painted card images through the same resource names the game uses: a sheet of faces,
 * Cards/1, and a single back, Cards/Cover. The fixture points the data path at the build's output,
 * captures the log and registers the images, and each test then loads what it needs. Most checks
 * read raw texture pixels, offset by the sprite's rectangle because the faces are parts of a
 * sheet. The last test moves the data path to an empty folder to see the loads fail.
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
    // The sink is added before registration so that messages from registering are captured too.
    CardImagesTest() {
        Application::SetDataPath(CARDROW_BINARY_DIR "/data");
        Debug::AddSink(log);
        RegisterCardImages();
    }
    // Resources, log sinks and the data path are shared beyond this object, so they are put back
    // for the next test.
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
        // Pixels are stored row by row, four bytes each with alpha last. For a sprite at (256,
        // 400) in a texture 512 wide, its pixel (0, 0) has alpha at (400 * 512 + 256) * 4 + 3 =
        // 820227.
        return t.Pixels()[(static_cast<std::size_t>(ty) * t.width + tx) * 4 + 3];
    }

    std::shared_ptr<CaptureSink> log = std::make_shared<CaptureSink>();
};

TEST_F(CardImagesTest, SheetHoldsEveryFaceByNameAtCardSize) {
    auto sheet = Resources::Load<SpriteSheet>("Cards/1");
    ASSERT_NE(sheet, nullptr) << (log->Messages().empty() ? "" : log->Messages().back());
    // A run that draws nothing (a headless match) needs the faces' rectangles, never their pixels.
    EXPECT_FALSE(sheet->sprites.front()->texture->HoldsPixels());
    const std::vector<std::string> cardNames = {"6", "7", "8", "9", "10", "j", "q", "k", "a"};
    std::set<std::string> expected;
    // Four suits of nine cards give 36 names, from 1-6 to 4-a.
    for (int suit = 1; suit <= 4; ++suit) {
        for (const auto& card : cardNames) {
            expected.insert(std::to_string(suit) + "-" + card);
        }
    }
    std::set<std::string> names;
    // Alpha reads pixels, so this loop has to come after the HoldsPixels check.
    for (const auto& sprite : sheet->sprites) {
        names.insert(sprite->name);
        SCOPED_TRACE(sprite->name);
        EXPECT_EQ(sprite->rect.size(), Vector2(kCardWidth, kCardHeight));
        // Opaque in the middle, see-through at the rounded corner.
        EXPECT_EQ(Alpha(*sprite, 128, 200), 255);
        EXPECT_EQ(Alpha(*sprite, 0, 0), 0);
    }
    EXPECT_EQ(names, expected);
    // The set of names would hide a repeated face; the sprite count does not.
    EXPECT_EQ(sheet->sprites.size(), expected.size()) << "no face twice";
}

TEST_F(CardImagesTest, FacesDifferFromEachOther) {
    auto sheet = Resources::Load<SpriteSheet>("Cards/1");
    ASSERT_NE(sheet, nullptr);
    std::set<std::vector<uint8_t>> pictures;
    for (const auto& sprite : sheet->sprites) {
        std::vector<uint8_t> picture;
        const Texture2D& t = *sprite->texture;
        // A face's rows are not adjacent in a wider sheet, so they are copied one at a time,
        // without the neighbours' pixels.
        for (int y = 0; y < static_cast<int>(sprite->rect.height); ++y) {
            const auto row =
                t.Pixels().begin() + ((static_cast<std::ptrdiff_t>(sprite->rect.y) + y) * t.width +
                                      static_cast<std::ptrdiff_t>(sprite->rect.x)) *
                                         4;
            picture.insert(picture.end(), row, row + static_cast<std::ptrdiff_t>(sprite->rect.width) * 4);
        }
        pictures.insert(std::move(picture));
    }
    // Identical pictures collapse into one set entry and leave the set smaller than the sheet.
    EXPECT_EQ(pictures.size(), sheet->sprites.size());
}

// Turned round, a 6 would read as a 9 and a 9 as a 6: as on printed decks, both are underlined at
// either corner, and no other index is. Counted down the top-left index column (and up the
// bottom-right one) as separate bands of ink: the digits, the underline, the pip.
TEST_F(CardImagesTest, TheSixAndTheNineAreUnderlinedAtBothCorners) {
    auto sheet = Resources::Load<SpriteSheet>("Cards/1");
    ASSERT_NE(sheet, nullptr);
    const auto inked = [](const Sprite& sprite, int x, int y) {
        const Texture2D& t = *sprite.texture;
        const std::size_t at = ((static_cast<std::size_t>(sprite.rect.y) + y) * t.width +
                                static_cast<std::size_t>(sprite.rect.x) + x) *
                               4;
        const uint8_t* p = &t.Pixels()[at];
        // Either channel being dark is enough: (200, 30, 30) counts through its green, black
        // through both, and near-white paper through neither.
        return p[3] > 128 && (p[0] < 150 || p[1] < 150);  // the suit's red or black, not the paper
    };
    // Counts the runs of inked rows. With halfTurn each point is mirrored through the card's
    // centre, so column 6, row 8 is read at (249, 391).
    const auto bands = [&](const Sprite& sprite, bool halfTurn) {
        int count = 0;
        bool inBand = false;
        for (int row = 8; row < 130; ++row) {
            bool ink = false;
            for (int column = 6; column < 62 && !ink; ++column) {
                ink = halfTurn ? inked(sprite, static_cast<int>(kCardWidth) - 1 - column,
                                       static_cast<int>(kCardHeight) - 1 - row)
                               : inked(sprite, column, row);
            }
            // Only a step from a blank row to an inked one counts: blank, ink, ink, blank, ink
            // gives 2.
            count += ink && !inBand ? 1 : 0;
            inBand = ink;
        }
        return count;
    };
    for (const char* card : {"6", "7", "8", "9", "10", "j", "a"}) {
        for (int suit : {1, 2}) {
            const auto sprite = sheet->Get(std::to_string(suit) + "-" + card);
            ASSERT_NE(sprite, nullptr) << card;
            const bool underlined = std::string(card) == "6" || std::string(card) == "9";
            for (bool halfTurn : {false, true}) {
                EXPECT_EQ(bands(*sprite, halfTurn), underlined ? 3 : 2)
                    << suit << "-" << card << (halfTurn ? " turned corner" : " top corner");
            }
        }
    }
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
    // The fixture has already registered the images, so this works only because files are looked
    // up on loading.
    Application::SetDataPath(empty.path());
    EXPECT_EQ(Resources::Load<SpriteSheet>("Cards/1"), nullptr);
    EXPECT_EQ(Resources::Load<Sprite>("Cards/Cover"), nullptr);
    EXPECT_TRUE(log->Contains("Card faces not loaded"));
    EXPECT_TRUE(log->Contains("Card back not loaded"));
}

}  // namespace
