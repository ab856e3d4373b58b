#pragma once

#include <memory>
#include <string>

#include "engine/render/CanvasRenderer.h"
#include "engine/render/Font.h"
#include "engine/render/SoftwareRenderer.h"
#include "engine/scene/Texture2D.h"

namespace testing_support {

// The canvases drawn offscreen at the 1920x1080 reference size, as a player sees them.
class OffscreenPicture {
public:
    // Draws a frame and returns its pixels, written as <name>.png to CARDROW_SCREENSHOT_DIR too when
    // that is set.
    tessel::Texture2D Shoot(const std::string& name);

    std::shared_ptr<tessel::Font> font = tessel::Font::Find();
    tessel::SoftwareRenderer renderer{{1920, 1080}};
    tessel::CanvasRenderer canvases{renderer};
};

}  // namespace testing_support
