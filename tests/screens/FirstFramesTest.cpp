// What the window shows from its first frame until the menu: the loading screen on the game's felt,
// never the camera's bare clear colour, which would flash between the window opening and the loading
// screen's first frame.
#include <gtest/gtest.h>

#include <memory>

#include "engine/render/CanvasRenderer.h"
#include "engine/render/Font.h"
#include "engine/render/SoftwareRenderer.h"
#include "screens/AppFixture.h"

namespace {

class FirstFramesTest : public screens_test::AppFixture {
protected:
    std::shared_ptr<tessel::Font> font = tessel::Font::Find();
    tessel::SoftwareRenderer renderer{{320, 180}};
    tessel::CanvasRenderer canvases{renderer};
};

TEST_F(FirstFramesTest, NoFrameFromTheStartToTheMenuIsAnEmptyBlue) {
    renderer.SetFont(font);
    tessel::SceneManager::LoadScene("Import");
    int frames = 0;
    for (; frames < 600; ++frames) {
        canvases.DrawFrame({320, 180});
        const tessel::Texture2D frame = renderer.ReadPixels();
        renderer.EndFrame();
        long blue = 0;
        const long pixels = static_cast<long>(frame.width) * frame.height;
        for (long i = 0; i < pixels; ++i) {
            const uint8_t* p = &frame.pixels[static_cast<std::size_t>(i) * 4];
            blue += p[2] > p[1] + 30 && p[2] > p[0] + 50 ? 1 : 0;
        }
        ASSERT_LT(blue, pixels / 4) << "frame " << frames << " is mostly blue";
        if (ActiveScene() == "Menu" && tessel::SceneManager::GetSceneByName("LoadingScene") == nullptr) {
            break;
        }
        engine->Step();
    }
    EXPECT_LT(frames, 600) << "the menu never opened";
}

}  // namespace
