#pragma once

#include <cstdint>

// The pair of animation states a window plays when shown and hidden. Values outside the list play
// the WindowFullscreen pair.
enum class PopupAnimationType : std::int32_t {
    WindowFullscreen = 0,        // "WindowFullscreenShow", "WindowFullscreenHide"
    WindowAlter = 1,             // "WindowAlterShow", "WindowAlterHide"
    WindowSmall = 2,             // "WindowSmallShow", "WindowSmallHide"
    WindowFullscreenCenter = 3,  // "WindowFullscreenShowCenter", "WindowFullscreenHideCenter"
    WindowFade = 4,              // "WindowFadeIn", "WindowFadeOut"
};
