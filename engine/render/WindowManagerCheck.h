#pragma once

struct SDL_Window;

namespace tessel {

// Whether something on the window's display acts on a request to fill the screen. On X11 that is a
// window manager, which announces itself on the root window; a bare X server (a virtual display
// without one) places windows only where the program itself puts them. Other platforms always have
// one.
bool WindowManagerRuns(SDL_Window* window);

}  // namespace tessel
