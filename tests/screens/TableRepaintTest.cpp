#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "engine/core/RectTransform.h"
#include "engine/render/CanvasRenderer.h"
#include "engine/render/Font.h"
#include "engine/render/SoftwareRenderer.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransformUtility.h"
#include "engine/ui/Text.h"
#include "game/GameManager.h"
#include "screens/AppFixture.h"

namespace screens_test {
namespace {

using tessel::FrameDamage;

class TableRepaintTest : public AppFixture {
protected:
    // The label's rectangle on the 1920x1080 frame, y down.
    static FrameDamage::Box FrameBox(const tessel::Text& text) {
        const auto& rt = text.rectTransform();
        const tessel::Rect local = rt.rect();
        const tessel::Canvas* canvas = text.canvas();
        const tessel::Camera* camera = canvas != nullptr ? canvas->eventCamera() : nullptr;
        FrameDamage::Box box{1 << 20, 1 << 20, -(1 << 20), -(1 << 20)};
        for (tessel::Vector2 p : {tessel::Vector2{local.x, local.y},
                                  tessel::Vector2{local.x + local.width, local.y + local.height}}) {
            const tessel::Vector2 s = tessel::RectTransformUtility::WorldToScreenPoint(
                camera, rt.TransformPoint(tessel::Vector3(p)));
            box.x0 = std::min(box.x0, static_cast<int>(s.x));
            box.x1 = std::max(box.x1, static_cast<int>(s.x) + 1);
            box.y0 = std::min(box.y0, static_cast<int>(1080 - s.y));
            box.y1 = std::max(box.y1, static_cast<int>(1080 - s.y) + 1);
        }
        return box;
    }

    const std::vector<FrameDamage::Box>& Draw() {
        canvases.DrawFrame({1920, 1080});
        renderer.EndFrame();
        return renderer.damage();
    }

    tessel::SoftwareRenderer renderer{{1920, 1080}};
    tessel::CanvasRenderer canvases{renderer};
};

// The table waiting for the player changes nothing but its clock: a frame between two ticks draws
// nothing, and a tick draws the clock's label alone.
TEST_F(TableRepaintTest, TheIdleTableRepaintsItsClockAlone) {
    renderer.SetFont(tessel::Font::Find());
    renderer.SetRetained(true);
    StartToMenu();
    Metrics().SetVariable("players_number", 3);
    tessel::SceneManager::LoadScene("Game");
    ASSERT_TRUE(RunUntil(
        [] {
            auto* game = tessel::Object::FindObjectOfType<GameManager>();
            return game != nullptr && game->whatPlayerIsMakingTurn == 1 && !game->isHandingOverTurn;
        },
        30.0))
        << "the player's turn never came";
    RunSeconds(2.0);  // whatever the turn's start set moving has come to rest
    auto* clockObject = tessel::Object::Find("Clock");
    ASSERT_NE(clockObject, nullptr);
    auto* clock = clockObject->GetComponent<tessel::Text>();
    ASSERT_NE(clock, nullptr);
    const std::string shown = clock->text;
    ASSERT_FALSE(Draw().empty()) << "the first frame draws everything";
    // The first frame notes the size each picture is drawn at; shadows cast before their picture
    // follow it in the next.
    Frames(1);
    Draw();
    Frames(1);
    if (clock->text == shown) {
        EXPECT_EQ(Draw(), std::vector<FrameDamage::Box>{}) << "a frame that changes nothing";
    }
    ASSERT_TRUE(RunUntil([&] { return clock->text != shown; }, 1.1));
    const auto& tick = Draw();
    ASSERT_FALSE(tick.empty()) << "the clock changed from " << shown << " to " << clock->text;
    const FrameDamage::Box label = FrameBox(*clock);
    for (const FrameDamage::Box& b : tick) {
        EXPECT_TRUE(b.x0 >= label.x0 - 2 && b.y0 >= label.y0 - 2 && b.x1 <= label.x1 + 2 &&
                    b.y1 <= label.y1 + 2)
            << "damaged " << b.x0 << "," << b.y0 << " to " << b.x1 << "," << b.y1 << "; the label is "
            << label.x0 << "," << label.y0 << " to " << label.x1 << "," << label.y1;
    }
}

}  // namespace
}  // namespace screens_test
