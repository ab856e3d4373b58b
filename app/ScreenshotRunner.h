#pragma once

#include <memory>
#include <string>

#include "app/CommandLine.h"
#include "engine/render/CanvasRenderer.h"
#include "engine/render/SoftwareRenderer.h"

namespace tessel {
class Engine;
}

namespace cardrow {

// The headless screenshot: runs the fixed clock to the asked game time, draws that frame offscreen
// and writes it as a PNG.
class ScreenshotRunner {
public:
    // Finds the font and checks the target folder; null with error set when either is missing.
    static std::unique_ptr<ScreenshotRunner> Open(const CommandLine& commandLine, std::string& error);

    // Runs the engine to the screenshot's time and writes it. 0 when written, 2 (error set) when not.
    int Run(tessel::Engine& engine, std::string& error);

private:
    ScreenshotRunner(std::string path, double at, FrameSize size);

    std::string path_;
    double at_;
    FrameSize size_;
    tessel::SoftwareRenderer renderer_;
    tessel::CanvasRenderer canvases_{renderer_};
};

}  // namespace cardrow
