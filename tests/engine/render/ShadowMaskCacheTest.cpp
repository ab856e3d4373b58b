/*
 * Checks that ShadowMaskCache makes masks from the alpha of a sheet's regions and shares one mask
 * between regions of equal shape and blur. Its size() counts the combinations of region and blur
 * asked for, and shapeCount() the distinct masks behind them. Entries leave at EndFrame once their
 * sheet is gone.
 */
#include <gtest/gtest.h>

#include <memory>

#include "engine/render/ShadowMaskCache.h"

using namespace tessel;

namespace {

// Three 8x8 cells side by side: a disc in red, the same disc in blue, and a smaller disc.
std::shared_ptr<Texture2D> Sheet() {
    auto sheet = std::make_shared<Texture2D>();
    sheet->width = 24;
    sheet->height = 8;
    sheet->pixels.assign(24 * 8 * 4, 0);
    for (int cell = 0; cell < 3; ++cell) {
        const float reach = cell == 2 ? 2.5f : 3.5f;
        for (int y = 0; y < 8; ++y) {
            for (int x = 0; x < 8; ++x) {
                const float dx = static_cast<float>(x) - 3.5f;
                const float dy = static_cast<float>(y) - 3.5f;
                uint8_t* p = &sheet->pixels[(static_cast<std::size_t>(y) * 24 + cell * 8 + x) * 4];
                // Colour fills the whole cell, transparent corners too, so a mask that looked at
                // colour would tell red from blue.
                p[cell == 1 ? 2 : 0] = 255;
                // Alpha alone carries the shape, measured from the cell's middle at 3.5. At x 1, y
                // 3 the squared distance is 6.25 + 0.25 = 6.5: inside the large disc (12.25) but
                // outside the small one (6.25).
                p[3] = dx * dx + dy * dy <= reach * reach ? 255 : 0;
            }
        }
    }
    return sheet;
}

TEST(RenderShadowMasks, RegionsOfOneShapeShareAMaskWhateverTheirColours) {
    ShadowMaskCache cache;
    auto sheet = Sheet();
    const auto red = cache.Get(sheet, Rect(0, 0, 8, 8), 2);
    const auto blue = cache.Get(sheet, Rect(8, 0, 8, 8), 2);
    const auto small = cache.Get(sheet, Rect(16, 0, 8, 8), 2);
    const auto wider = cache.Get(sheet, Rect(8, 0, 8, 8), 3);
    ASSERT_NE(red.texture, nullptr);
    EXPECT_EQ(red.texture, blue.texture);
    EXPECT_NE(red.texture, small.texture);
    EXPECT_NE(red.texture, wider.texture) << "another blur is another mask";
    // Four requests give four entries, but red and blue at blur 2 share a mask, which leaves three
    // shapes.
    EXPECT_EQ(cache.size(), 4u);
    EXPECT_EQ(cache.shapeCount(), 3u);

    sheet.reset();
    // The results above still hold their masks, so the counts fall because the sheet is gone, not
    // the masks.
    cache.EndFrame();
    EXPECT_EQ(cache.size(), 0u);
    EXPECT_EQ(cache.shapeCount(), 0u) << "masks go with the regions that used them";
}

// A sheet read from a file whose pixels went to the GPU still casts its shapes, from the alpha it
// kept, without decoding the file again.
TEST(RenderShadowMasks, UploadedSheetCastsTheSameShapesWithoutDecodingAgain) {
    const auto drawn = Sheet();
    auto decodings = std::make_shared<int>(0);
    auto uploaded = std::make_shared<Texture2D>();
    uploaded->width = drawn->width;
    uploaded->height = drawn->height;
    // The source stands for the file: it returns its own copy of the pixels and counts how often
    // it is asked.
    uploaded->source = [decodings, pixels = drawn->pixels] {
        ++*decodings;
        return pixels;
    };
    // Decoding comes first, since the pixels must be there before they can be released.
    ASSERT_TRUE(uploaded->Decode());
    ASSERT_TRUE(uploaded->ReleaseUploaded());

    ShadowMaskCache cache;
    for (const Rect& region : {Rect(0, 0, 8, 8), Rect(16, 0, 8, 8)}) {
        const auto expected = cache.Get(drawn, region, 2);
        const auto got = cache.Get(uploaded, region, 2);
        ASSERT_NE(got.texture, nullptr);
        EXPECT_EQ(got.padding, expected.padding);
        EXPECT_EQ(got.texture->pixels, expected.texture->pixels);
    }
    // The one decoding is the explicit call above; neither Get may add another or bring the pixels
    // back.
    EXPECT_EQ(*decodings, 1);
    EXPECT_FALSE(uploaded->HoldsPixels());
}

}  // namespace
