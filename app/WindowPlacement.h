#pragma once

#include <optional>

#include "app/CommandLine.h"
#include "engine/platform/SettingsFile.h"

namespace cardrow {

// How the window was left: its size out of full screen, and whether it filled the screen. Kept as
// the member "window" of the settings file ({"width": 1280, "height": 720, "fullscreen": false}).
struct WindowPlacement {
    static constexpr int kSmallest = 320;  // a smaller remembered side is not restored
    static constexpr FrameSize kDefaultSize{1280, 720};

    FrameSize size = kDefaultSize;
    bool fullscreen = false;
    bool sizeRemembered = false;  // the size came from the file

    // The size of a first window on a display of that size: about two thirds of it each way, so
    // that it is neither a postage stamp on a large screen nor over the edges of a small one.
    static FrameSize FirstSize(std::optional<FrameSize> display);

    // The remembered placement; defaults for what is missing or unusable (a warning for the latter).
    static WindowPlacement Read(const tessel::SettingsFile& file);
    // Writes the placement; false when the file cannot be written.
    bool Write(const tessel::SettingsFile& file) const;
};

}  // namespace cardrow
