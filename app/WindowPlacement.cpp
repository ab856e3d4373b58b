/*
 * Turns the settings file's window entry into a WindowPlacement and back; when Read leaves
 * sizeRemembered false, WindowRunner::Open replaces the size with one that FirstSize derives from
 * the display.
 */
#include "app/WindowPlacement.h"

#include <algorithm>

#include "engine/core/Debug.h"

namespace cardrow {

namespace {

constexpr const char* kMember = "window";
constexpr int kLargest = 16384;

bool UsableSide(const nlohmann::json& side) {
    // The type test comes first because get throws on a string or null; long long keeps an
    // oversized number from being narrowed before the range test.
    return side.is_number_integer() && side.get<long long>() >= WindowPlacement::kSmallest &&
           side.get<long long>() <= kLargest;
}

}  // namespace

WindowPlacement WindowPlacement::Read(const tessel::SettingsFile& file) {
    WindowPlacement placement;
    const nlohmann::json window = file.Get(kMember);
    if (window.is_null()) {
        return placement;
    }
    if (!window.is_object()) {
        tessel::Debug::LogWarning("Settings file " + file.path() + ": \"window\" is not an object; ignored");
        return placement;
    }
    // value throws on anything but an object, hence the test above; a missing key becomes null.
    const nlohmann::json width = window.value("width", nlohmann::json());
    const nlohmann::json height = window.value("height", nlohmann::json());
    // Both sides must pass: width 1280 with height 100 leaves the whole default size and
    // sizeRemembered false.
    if (UsableSide(width) && UsableSide(height)) {
        placement.size = {width.get<int>(), height.get<int>()};
        placement.sizeRemembered = true;
    } else if (!width.is_null() || !height.is_null()) {
        tessel::Debug::LogWarning("Settings file " + file.path() + ": the window's size is not " +
                                  std::to_string(kSmallest) + " to " + std::to_string(kLargest) +
                                  " pixels a side; the default size is used");
    }
    if (const auto fullscreen = window.find("fullscreen");
        fullscreen != window.end() && fullscreen->is_boolean()) {
        placement.fullscreen = fullscreen->get<bool>();
    }
    return placement;
}

FrameSize WindowPlacement::FirstSize(std::optional<FrameSize> display) {
    if (!display || display->width <= 0 || display->height <= 0) {
        return kDefaultSize;
    }
    // A 1920 by 1080 display gives 1280 by 720; a side of 400 gives 266, raised to 320, and a side
    // of 300 stays 300.
    const auto twoThirds = [](int side) { return std::min(side, std::max(kSmallest, side * 2 / 3)); };
    return {twoThirds(display->width), twoThirds(display->height)};
}

bool WindowPlacement::Write(const tessel::SettingsFile& file) const {
    return file.Set(kMember, {{"width", size.width}, {"height", size.height}, {"fullscreen", fullscreen}});
}

}  // namespace cardrow
