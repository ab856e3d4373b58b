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
#include "scenes/TableArt.h"
#include "scenes/TableTemplates.h"

using namespace tessel;

namespace {

// The table's art the build painted, registered as the game registers it.
class TableArtTest : public ::testing::Test {
protected:
    TableArtTest() {
        Application::SetDataPath(CARDROW_BINARY_DIR "/data");
        Debug::AddSink(log);
        RegisterTableArt();
    }
    ~TableArtTest() override {
        Resources::Clear();
        Debug::RemoveSink(log);
        Application::SetDataPath("");
    }

    static const uint8_t* Pixel(const Sprite& sprite, int x, int y) {
        const Texture2D& t = *sprite.texture;
        const int tx = static_cast<int>(sprite.rect.x) + x;
        const int ty = static_cast<int>(sprite.rect.y) + y;
        return &t.Pixels()[(static_cast<std::size_t>(ty) * t.width + tx) * 4];
    }

    std::shared_ptr<CaptureSink> log = std::make_shared<CaptureSink>();
};

// Each picture at the size the table lays it out (panels with 20 units around them for the shadow),
// see-through at its corner, drawn in its middle.
TEST_F(TableArtTest, SheetHoldsEveryPictureByNameAtItsTableSize) {
    const struct {
        const char* name;
        Vector2 size;
        uint8_t middleAlpha;  // at least
    } pictures[] = {
        {"Board", {1635, 1088}, 100}, {"Slot1", {153, 240}, 100},      {"Slot2", {153, 240}, 100},
        {"Slot3", {153, 240}, 100},   {"Slot4", {153, 240}, 100},      {"Nine1", {153, 240}, 100},
        {"Nine2", {153, 240}, 100},   {"Nine3", {153, 240}, 100},      {"Nine4", {153, 240}, 100},
        {"Seat", {560, 220}, 255},    {"SeatActive", {560, 220}, 255}, {"SeatDimmed", {560, 220}, 255},
        {"Bank", {500, 190}, 255},
    };
    const auto sheet = Resources::Load<SpriteSheet>("Table/Art");
    ASSERT_NE(sheet, nullptr) << (log->Messages().empty() ? "" : log->Messages().back());
    std::set<std::string> expected;
    for (const auto& picture : pictures) {
        SCOPED_TRACE(picture.name);
        expected.insert(picture.name);
        const auto sprite = TableArt(picture.name);
        ASSERT_NE(sprite, nullptr);
        EXPECT_EQ(sprite->size(), picture.size);
        EXPECT_EQ(Pixel(*sprite, 0, 0)[3], 0) << "see-through at the corner";
        EXPECT_GE(
            Pixel(*sprite, static_cast<int>(picture.size.x / 2), static_cast<int>(picture.size.y / 2))[3],
            picture.middleAlpha);
    }
    std::set<std::string> names;
    for (const auto& sprite : sheet->sprites) {
        names.insert(sprite->name);
    }
    EXPECT_EQ(names, expected);
    EXPECT_EQ(TableArt("Missing"), nullptr);
}

// The coin is a file of its own, so that the windows over the menu show it without decoding the
// table's sheet.
TEST_F(TableArtTest, CoinLoadsWithoutTheTableSheet) {
    RegisterTableImages();
    const auto coin = Resources::Load<Sprite>("IconMoney");
    ASSERT_NE(coin, nullptr) << (log->Messages().empty() ? "" : log->Messages().back());
    EXPECT_EQ(coin->name, "IconMoney");
    EXPECT_EQ(coin->size(), Vector2(96, 96));
    EXPECT_EQ(Pixel(*coin, 0, 0)[3], 0) << "see-through at the corner";
    EXPECT_EQ(Pixel(*coin, 48, 48)[3], 255);
    EXPECT_FALSE(Resources::IsLoaded("Table/Art"));
}

// The three seat states, and an empty cell and the 9s' cell of one suit, are told apart at a glance:
// their rims differ in colour.
TEST_F(TableArtTest, TheStatesOfAPanelAndTheNinesCellLookDifferent) {
    const auto rim = [](const char* name, int x, int y) {
        const auto sprite = TableArt(name);
        EXPECT_NE(sprite, nullptr) << name;
        const uint8_t* p = Pixel(*sprite, x, y);
        return std::vector<int>{p[0], p[1], p[2]};
    };
    // A panel's rim at the middle of its top edge, 21 units below the picture's top; a cell's rim at
    // the middle of its left edge.
    const std::vector<int> normal = rim("Seat", 280, 21);
    const std::vector<int> active = rim("SeatActive", 280, 21);
    const std::vector<int> dimmed = rim("SeatDimmed", 280, 21);
    EXPECT_NE(normal, active);
    EXPECT_NE(normal, dimmed);
    EXPECT_NE(active, dimmed);
    for (int suit = 1; suit <= 4; ++suit) {
        EXPECT_NE(rim(("Slot" + std::to_string(suit)).c_str(), 4, 120),
                  rim(("Nine" + std::to_string(suit)).c_str(), 4, 120))
            << suit;
    }
}

TEST_F(TableArtTest, TheFeltCoversTheReferenceScreenOpaquely) {
    const auto felt = Resources::Load<Sprite>("Table/Felt");
    ASSERT_NE(felt, nullptr);
    EXPECT_EQ(felt->size(), Vector2(1920, 1080));
    for (const auto& at : {Vector2{0, 0}, Vector2{960, 540}, Vector2{1919, 1079}}) {
        EXPECT_EQ(Pixel(*felt, static_cast<int>(at.x), static_cast<int>(at.y))[3], 255);
    }
}

}  // namespace
