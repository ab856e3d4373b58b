#include <gtest/gtest.h>

#include <filesystem>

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

}  // namespace
