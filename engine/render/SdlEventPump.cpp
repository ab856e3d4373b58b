#include "engine/render/SdlEventPump.h"

#include <SDL.h>

#include "engine/platform/Application.h"
#include "engine/render/SdlRenderer.h"
#include "engine/ui/EventSystem.h"

namespace tessel {

Vector2 SdlEventPump::WindowToScreen(Vector2 p, Renderer::Size window, Renderer::Size drawable) {
    float sx =
        window.width > 0 ? static_cast<float>(drawable.width) / static_cast<float>(window.width) : 1.0f;
    float sy =
        window.height > 0 ? static_cast<float>(drawable.height) / static_cast<float>(window.height) : 1.0f;
    // Window points name pixels; their centres are half a pixel in.
    return {(p.x + 0.5f) * sx, static_cast<float>(drawable.height) - (p.y + 0.5f) * sy};
}

Vector2 SdlEventPump::TouchToScreen(Vector2 touch, Renderer::Size drawable) {
    return {touch.x * static_cast<float>(drawable.width),
            (1.0f - touch.y) * static_cast<float>(drawable.height)};
}

SdlEventPump::Report SdlEventPump::Pump() {
    Report report;
    SDL_Event event;
    while (SDL_PollEvent(&event) != 0) {
        Handle(event, report);
    }
    return report;
}

void SdlEventPump::SetPaused(bool paused, Report& report) {
    if (paused != paused_) {
        paused_ = paused;
        report.pausedChanged = true;
        report.paused = paused;
    }
}

void SdlEventPump::Handle(const SDL_Event& event, Report& report) {
    switch (event.type) {
        case SDL_QUIT:
            Application::Quit();
            break;
        case SDL_KEYDOWN:
            if (event.key.keysym.sym == SDLK_F12 && event.key.repeat == 0) {
                report.screenshotKey = true;
            }
            break;
        case SDL_WINDOWEVENT:
            if (event.window.windowID != window_.windowId()) {
                break;
            }
            if (event.window.event == SDL_WINDOWEVENT_MINIMIZED) {
                SetPaused(true, report);
            } else if (event.window.event == SDL_WINDOWEVENT_RESTORED ||
                       event.window.event == SDL_WINDOWEVENT_MAXIMIZED) {
                SetPaused(false, report);
            } else if (event.window.event == SDL_WINDOWEVENT_DISPLAY_CHANGED) {
                report.displayChanged = true;
            }
            break;
        case SDL_APP_WILLENTERBACKGROUND:
            SetPaused(true, report);
            break;
        case SDL_APP_DIDENTERFOREGROUND:
            SetPaused(false, report);
            break;
        default:
            HandlePointer(event);
            break;
    }
}

void SdlEventPump::HandlePointer(const SDL_Event& event) {
    Renderer::Size drawable = window_.outputSize();
    Renderer::Size window = window_.windowSize();
    auto fromWindow = [&](int x, int y) {
        return WindowToScreen({static_cast<float>(x), static_cast<float>(y)}, window, drawable);
    };
    auto fromTouch = [&](float x, float y) { return TouchToScreen({x, y}, drawable); };
    auto state = [this] { return pressed_ ? PointerButtonState::Pressed : PointerButtonState::Released; };
    switch (event.type) {
        // Touches arrive as finger events; SDL's mouse copies of them are left out.
        case SDL_MOUSEMOTION:
            if (event.motion.which != SDL_TOUCH_MOUSEID && !finger_) {
                EventSystem::InjectPointer(fromWindow(event.motion.x, event.motion.y), state());
            }
            break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
            if (event.button.which != SDL_TOUCH_MOUSEID && event.button.button == SDL_BUTTON_LEFT &&
                !finger_) {
                pressed_ = event.type == SDL_MOUSEBUTTONDOWN;
                EventSystem::InjectPointer(fromWindow(event.button.x, event.button.y), state());
            }
            break;
        case SDL_FINGERDOWN:
            if (!finger_ && !pressed_) {
                finger_ = event.tfinger.fingerId;
                pressed_ = true;
                EventSystem::InjectPointer(fromTouch(event.tfinger.x, event.tfinger.y), state());
            }
            break;
        case SDL_FINGERMOTION:
            if (finger_ && *finger_ == event.tfinger.fingerId) {
                EventSystem::InjectPointer(fromTouch(event.tfinger.x, event.tfinger.y), state());
            }
            break;
        case SDL_FINGERUP:
            if (finger_ && *finger_ == event.tfinger.fingerId) {
                finger_.reset();
                pressed_ = false;
                EventSystem::InjectPointer(fromTouch(event.tfinger.x, event.tfinger.y), state());
            }
            break;
        default:
            break;
    }
}

}  // namespace tessel
