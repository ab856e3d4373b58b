/*
 * Draws the canvases with the software renderer and reads the pixels back before the frame is
 * ended. A failed save is a non-fatal test failure, so the caller still gets the frame.
 */
#include "support/OffscreenPicture.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "engine/render/TextureFile.h"

namespace testing_support {

tessel::Texture2D OffscreenPicture::Shoot(const std::string& name) {
    renderer.SetFont(font);
    canvases.DrawFrame({1920, 1080});
    tessel::Texture2D frame = renderer.ReadPixels();
    renderer.EndFrame();
    if (const char* folder = std::getenv("CARDROW_SCREENSHOT_DIR")) {
        std::string error;
        const std::string path = (std::filesystem::path(folder) / (name + ".png")).string();
        EXPECT_TRUE(tessel::TextureFile::SavePng(frame, path, &error)) << error;
    }
    return frame;
}

}  // namespace testing_support
