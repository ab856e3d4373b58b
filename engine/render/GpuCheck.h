#pragma once

#include <string>

struct SDL_Window;

namespace tessel {

// Why only a software GL could draw the window, found without loading any GL driver: no GPU device
// on the machine, or an X display that offers no direct rendering (a virtual or remote one). Empty
// when a GPU may draw it; the renderer SDL then makes still tells for sure.
std::string NoGpuReason(SDL_Window* window);

}  // namespace tessel
