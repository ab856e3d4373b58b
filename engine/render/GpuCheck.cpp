/*
 * Looks for signs that rule out drawing by a GPU, without creating a GL context. NoGpuReason asks
 * in turn about SDL's video driver, the device files and the X display's extensions, and the first
 * that fails gives the reason. An empty string means only that none of them spoke against a GPU.
 */
#include "engine/render/GpuCheck.h"

#include <SDL.h>
#include <SDL_syswm.h>

#include <filesystem>
#include <string_view>

#if defined(TESSEL_HAS_X11) && defined(SDL_VIDEO_DRIVER_X11)
#include <X11/Xlib.h>
#endif

namespace tessel {

namespace {

// A DRM device (Mesa's drivers, render nodes) or NVIDIA's own.
bool GpuDeviceExists() {
    // With an error code, opening an absent /dev/dri gives an empty loop instead of an exception,
    // so the check goes on to the file below.
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator("/dev/dri", error)) {
        const std::string name = entry.path().filename().string();
        if (name.starts_with("renderD") || name.starts_with("card")) {
            return true;
        }
    }
    return std::filesystem::exists("/dev/nvidiactl", error);
}

bool OffersDirectRendering(SDL_Window* window) {
#if defined(TESSEL_HAS_X11) && defined(SDL_VIDEO_DRIVER_X11)
    SDL_SysWMinfo info;
    // SDL reads the version from the struct before filling it, so it must be set first.
    SDL_VERSION(&info.version);
    // A window that is not on X11, or whose details SDL cannot give, counts as able.
    if (SDL_GetWindowWMInfo(window, &info) != SDL_TRUE || info.subsystem != SDL_SYSWM_X11) {
        return true;
    }
    // NVIDIA's GL speaks to its own device, without these extensions.
    std::error_code error;
    if (std::filesystem::exists("/dev/nvidiactl", error)) {
        return true;
    }
    int opcode = 0;
    int event = 0;
    int failure = 0;
    Display* display = info.info.x11.display;
    return XQueryExtension(display, "DRI3", &opcode, &event, &failure) ||
           XQueryExtension(display, "DRI2", &opcode, &event, &failure);
#else
    (void)window;
    return true;
#endif
}

}  // namespace

std::string NoGpuReason(SDL_Window* window) {
    const char* driver = SDL_GetCurrentVideoDriver();
    if (const std::string_view d = driver != nullptr ? driver : ""; d == "dummy" || d == "offscreen") {
        return "SDL's '" + std::string(d) + "' video driver has no GPU";
    }
    if (!GpuDeviceExists()) {
        return "no GPU device (nothing in /dev/dri)";
    }
    if (!OffersDirectRendering(window)) {
        return "the X display offers no direct rendering (no DRI3 or DRI2: a virtual or remote display)";
    }
    return "";
}

}  // namespace tessel
