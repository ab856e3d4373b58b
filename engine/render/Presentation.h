#pragma once

#include <optional>
#include <string_view>

namespace tessel {

// How a window's frames reach the screen: through SDL's accelerated renderer (the GPU), or drawn by
// the engine's own software renderer into the window's surface. Auto takes the GPU unless the only
// one there is a software rasteriser.
enum class Presentation { Auto, Gpu, Software };

// "auto", "gpu" or "software"; none for anything else.
std::optional<Presentation> ParsePresentation(std::string_view text);
const char* PresentationName(Presentation presentation);

}  // namespace tessel
