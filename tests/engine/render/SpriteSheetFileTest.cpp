/*
 * Writes sprite sheets to a temporary folder as a JSON atlas with a PNG beside it, and reads them
 * back. The fixture supplies one valid two-sprite sheet and the atlas path; the tests save the
 * sheet first, then load it, replace the atlas with faulty text, or load the image on its own.
 * Failures are expected as a null or false result, with the cause in the error string where that
 * is checked.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/platform/Application.h"
#include "engine/render/SpriteSheetFile.h"
#include "engine/render/TextureFile.h"
#include "support/TempFolder.h"

using namespace tessel;

namespace {

class SpriteSheetFileTest : public ::testing::Test {
protected:
    // A 6×2 texture whose pixels all differ, cut into a 2×2 and a 4×2 sprite.
    SpriteSheet TwoSprites() {
        // Both sprites point to this one texture object, which Save requires of a sheet.
        auto texture = std::make_shared<Texture2D>();
        texture->width = 6;
        texture->height = 2;
        for (int i = 0; i < 12; ++i) {
            // The red values run from 0 to 220 in steps of 20, so they fit a byte and differ for
            // all twelve pixels; a shifted or flipped image cannot compare equal.
            texture->pixels.insert(texture->pixels.end(), {static_cast<uint8_t>(i * 20), 7, 9, 255});
        }
        SpriteSheet sheet;
        for (auto [name, rect] :
             {std::pair{"left", Rect(0, 0, 2, 2)}, std::pair{"right", Rect(2, 0, 4, 2)}}) {
            auto sprite = std::make_shared<Sprite>();
            sprite->name = name;
            sprite->texture = texture;
            sprite->rect = rect;
            sheet.sprites.push_back(sprite);
        }
        // The margins have to fit inside the 4×2 sprite, or Load would refuse the saved atlas. The
        // left sprite keeps its default border, so both kinds make the round trip.
        sheet.sprites[1]->border = {1, 2, 0, 1};  // the right one is drawn sliced
        return sheet;
    }

    // The file's stem matters: Save puts the image in faces.png next to it, and the loaded sheet
    // is named "faces".
    std::string Atlas() const { return temp / "faces.json"; }

    // GoogleTest builds a new fixture for each test, so one test's files are not seen by another.
    testing_support::TempFolder temp;
};

TEST_F(SpriteSheetFileTest, SavedSheetLoadsBackWithItsNamesRectanglesAndPixels) {
    const SpriteSheet sheet = TwoSprites();
    std::string error;
    ASSERT_TRUE(SpriteSheetFile::Save(sheet, Atlas(), &error)) << error;
    EXPECT_TRUE(Application::FileExists(temp / "faces.png"));

    auto loaded = SpriteSheetFile::Load(Atlas(), &error);
    ASSERT_NE(loaded, nullptr) << error;
    EXPECT_EQ(loaded->name, "faces");
    ASSERT_EQ(loaded->sprites.size(), 2u);
    for (const auto& original : sheet.sprites) {
        auto sprite = loaded->Get(original->name);
        ASSERT_NE(sprite, nullptr) << original->name;
        EXPECT_EQ(sprite->rect, original->rect);
        EXPECT_EQ(sprite->border, original->border);
        EXPECT_EQ(sprite->texture->Pixels(), original->texture->pixels);
    }
    // Compares pointers, not pixels: the image must be loaded once and shared.
    EXPECT_EQ(loaded->sprites[0]->texture, loaded->sprites[1]->texture) << "one texture for the sheet";
}

TEST_F(SpriteSheetFileTest, BrokenAtlasesAreRefusedNamingTheFault) {
    // Leaves a good faces.png in place. The cases below overwrite just the atlas, so those naming
    // that image get past it and fail on their sprite.
    ASSERT_TRUE(SpriteSheetFile::Save(TwoSprites(), Atlas()));
    struct Case {
        const char* atlas;
        const char* says;
    };
    // The numbers are chosen against the 6×2 image: "wide" ends at 3 + 4 = 7, one past the right
    // edge. In the first border case the first and third margins add up to 3, more than the
    // sprite's 2; the others have a negative margin and three margins instead of four.
    const Case cases[] = {
        {"not json", "is not an object with an image and a list of sprites"},
        {R"({"sprites": []})", "is not an object with an image and a list of sprites"},
        {R"({"image": "missing.png", "sprites": []})", "missing.png"},
        {R"({"image": "faces.png", "sprites": [{"name": "a", "x": 0, "y": 0, "width": 2}]})",
         "a sprite without name, x, y, width and height"},
        {R"({"image": "faces.png", "sprites": [{"name": "wide", "x": 3, "y": 0, "width": 4, "height": 2}]})",
         "sprite wide leaves the image"},
        {R"({"image": "faces.png", "sprites": [{"name": "up", "x": 0, "y": -1, "width": 2, "height": 2}]})",
         "sprite up leaves the image"},
        {R"({"image": "faces.png", "sprites": [{"name": "b", "x": 0, "y": 0, "width": 2, "height": 2,
             "border": [1, 0, 2, 0]}]})",
         "sprite b has a border that is not four margins inside it"},
        {R"({"image": "faces.png", "sprites": [{"name": "b", "x": 0, "y": 0, "width": 2, "height": 2,
             "border": [0, -1, 0, 0]}]})",
         "sprite b has a border that is not four margins inside it"},
        {R"({"image": "faces.png", "sprites": [{"name": "b", "x": 0, "y": 0, "width": 2, "height": 2,
             "border": [0, 0, 0]}]})",
         "sprite b has a border that is not four margins inside it"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.atlas);
        ASSERT_TRUE(Application::WriteAllText(Atlas(), c.atlas));
        std::string error;
        EXPECT_EQ(SpriteSheetFile::Load(Atlas(), &error), nullptr);
        // Looks for a part of the message, so the text around it, such as a path, may change
        // freely.
        EXPECT_NE(error.find(c.says), std::string::npos) << error;
    }
    std::string error;
    EXPECT_EQ(SpriteSheetFile::Load(temp / "none.json", &error), nullptr);
    EXPECT_NE(error.find("none.json"), std::string::npos) << error;
}

TEST_F(SpriteSheetFileTest, SheetOfSeveralTexturesIsNotWritten) {
    SpriteSheet sheet = TwoSprites();
    // The copy has equal pixels but is another object, which is enough to make the sheet one of
    // several textures.
    auto other = std::make_shared<Texture2D>(*sheet.sprites[1]->texture);
    sheet.sprites[1]->texture = other;
    std::string error;
    EXPECT_FALSE(SpriteSheetFile::Save(sheet, Atlas(), &error));
    // The refusal must come before the atlas is written, so that no partial sheet is left behind.
    EXPECT_FALSE(Application::FileExists(Atlas()));
    // An empty sheet has no texture to save and is refused too.
    EXPECT_FALSE(SpriteSheetFile::Save(SpriteSheet{}, Atlas(), &error));
}

TEST_F(SpriteSheetFileTest, LoneImageIsOneWholeSprite) {
    ASSERT_TRUE(SpriteSheetFile::Save(TwoSprites(), Atlas()));
    std::string error;
    // Saving was just a way to get a PNG. Loading that image directly ignores the two sprites of
    // the atlas: the rectangle is the full 6×2 and the name comes from the file.
    auto sprite = SpriteSheetFile::LoadSprite(temp / "faces.png", &error);
    ASSERT_NE(sprite, nullptr) << error;
    EXPECT_EQ(sprite->name, "faces");
    EXPECT_EQ(sprite->rect, Rect(0, 0, 6, 2));
    EXPECT_EQ(SpriteSheetFile::LoadSprite(temp / "none.png", &error), nullptr);
}

}  // namespace
