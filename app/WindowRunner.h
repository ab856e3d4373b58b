#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "app/CommandLine.h"
#include "app/WindowPlacement.h"
#include "engine/render/CanvasRenderer.h"
#include "engine/render/SdlEventPump.h"
#include "engine/render/SdlRenderer.h"

namespace tessel {
class Engine;
}

namespace cardrow {

// The desktop window: real clock, SDL events turned into pointer samples and key presses, window size
// into the Screen, F11 into full screen and back, F12 into a screenshot in the data folder, closing
// the window into a quit. Frames that would show the same picture again are not drawn: the runner
// sleeps until an event or the next change the engine has scheduled. The window opens as it was left (size
// and full screen, kept in the settings file) unless the command line gives a size, which is then not
// remembered.
class WindowRunner {
public:
    // Finds the font and opens the window; null with error set when either fails or when there is
    // no display to show the window on.
    static std::unique_ptr<WindowRunner> Open(const CommandLine& commandLine, std::string& error);

    // Runs frames until the application quits; returns the process exit code.
    int Run(tessel::Engine& engine);

private:
    WindowRunner(WindowPlacement placement, bool remember, tessel::Presentation presentation);

    void ToggleFullscreen();
    void RememberPlacement() const;
    void ApplyDisplaySettings();
    void SaveScreenshot();
    void WaitForNextFrame(double frameStart) const;
    // Whether the frame just stepped showed what the one before showed, with no input in between.
    bool FrameUnchanged(const tessel::SdlEventPump::Report& report) const;

    tessel::SdlRenderer window_;
    tessel::CanvasRenderer canvases_{window_};
    tessel::SdlEventPump events_{window_};
    WindowPlacement placement_;  // the windowed size is the last one seen out of full screen
    bool remember_ = true;
    bool screenshotAsked_ = false;
    int vSyncCount_ = -1;  // as last applied to the window
    bool vSyncApplied_ = false;
    bool drew_ = false;  // the last step drew a frame
    tessel::Renderer::Size drawnSize_;
    std::optional<std::uint64_t> digest_;
    std::optional<std::uint64_t> previousDigest_;
};

}  // namespace cardrow
