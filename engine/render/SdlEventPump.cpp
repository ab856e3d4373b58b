/*
 * Empties SDL's event queue and turns what it finds into calls on Input, EventSystem and
 * Application, plus a Report for the caller to act on. Pump passes each event to Handle, which
 * sorts out quitting, keys, text and window changes and leaves the rest to HandlePointer. The
 * three window flags feed UpdatePaused, while pressed_ and finger_ carry the pointer's state from
 * one event to the next. Between pumps the caller can sleep in WaitForEvent, which another thread
 * ends through Wake; that needs the event type the constructor registers.
 */
#include "engine/render/SdlEventPump.h"

#include <SDL.h>

#include <atomic>
#include <cmath>

#include "engine/input/Input.h"
#include "engine/platform/Application.h"
#include "engine/render/SdlRenderer.h"
#include "engine/ui/EventSystem.h"

namespace tessel {

// Scales by drawable over window size and turns y over. With an 800 x 600 window on a 1600 x 1200
// drawable, the point (0, 0) becomes (1, 1199), the middle of the 2 x 2 pixels it names. A window
// without width or height scales by 1 instead of dividing by zero.
Vector2 SdlEventPump::WindowToScreen(Vector2 p, Renderer::Size window, Renderer::Size drawable) {
    float sx =
        window.width > 0 ? static_cast<float>(drawable.width) / static_cast<float>(window.width) : 1.0f;
    float sy =
        window.height > 0 ? static_cast<float>(drawable.height) / static_cast<float>(window.height) : 1.0f;
    // Window points name pixels; their centres are half a pixel in.
    return {(p.x + 0.5f) * sx, static_cast<float>(drawable.height) - (p.y + 0.5f) * sy};
}

// Touches come as fractions of the window, so neither its size nor a half-pixel step is needed:
// (0.25, 0.25) on 1600 x 1200 gives (400, 900).
Vector2 SdlEventPump::TouchToScreen(Vector2 touch, Renderer::Size drawable) {
    return {touch.x * static_cast<float>(drawable.width),
            (1.0f - touch.y) * static_cast<float>(drawable.height)};
}

namespace {

// Shared by the pumps of the process, and atomic because Wake may run on any thread. 0 means no
// type is registered, as SDL hands out types from SDL_USEREVENT upwards.
std::atomic<Uint32> wakeEvent{0};

}  // namespace

SdlEventPump::SdlEventPump(const SdlRenderer& window) : window_(window) {
    // The first pump registers the type and later ones reuse it. When SDL has no types left the
    // value stays 0 and Wake does nothing.
    if (wakeEvent.load() == 0) {
        if (Uint32 type = SDL_RegisterEvents(1); type != static_cast<Uint32>(-1)) {
            wakeEvent.store(type);
        }
    }
}

SdlEventPump::Report SdlEventPump::Pump() {
    Report report;
    SDL_Event event;
    // Runs until the queue is empty, so one report sums up many events: for a running application,
    // focus lost and regained within it leaves pausedChanged true with paused false. Wake's event
    // is counted too, though no handler acts on it.
    while (SDL_PollEvent(&event) != 0) {
        ++report.events;
        Handle(event, report);
    }
    return report;
}

void SdlEventPump::WaitForEvent(double seconds) {
    // An hour at most: the caller's loop then just waits again.
    constexpr double kLongest = 3600.0;
    // Written as a negation so that NaN returns here too, along with zero and negative times.
    if (!(seconds > 0)) {
        return;
    }
    // Rounded up to the next millisecond, so a timed wake never comes before its time.
    const int ms = static_cast<int>(std::ceil(std::min(seconds, kLongest) * 1000.0));
    // A null event pointer leaves the event in the queue, for Pump to take.
    SDL_WaitEventTimeout(nullptr, ms);
}

void SdlEventPump::Wake() {
    const Uint32 type = wakeEvent.load();
    if (type == 0) {
        return;
    }
    SDL_Event event{};
    event.type = type;
    SDL_PushEvent(&event);
}

void SdlEventPump::UpdatePaused(Report& report) {
    // One cause is enough, so a window restored without the focus stays paused. Comparing with
    // paused_ reports changes and not repeated events.
    const bool paused = minimized_ || background_ || unfocused_;
    if (paused != paused_) {
        paused_ = paused;
        report.pausedChanged = true;
        report.paused = paused;
    }
}

void SdlEventPump::HandleKey(const SDL_Event& event, Report& report) {
    const SDL_Keycode sym = event.key.keysym.sym;
    const bool repeat = event.key.repeat != 0;
    if (sym == SDLK_F12 && !repeat) {
        report.screenshotKey = true;
        return;
    }
    if (sym == SDLK_F11 && !repeat) {
        report.fullscreenKey = true;
        return;
    }
    // Quits from anywhere, as closing the window does.
    if (sym == SDLK_q && (event.key.keysym.mod & KMOD_CTRL) != 0) {
        // A repeat is swallowed as well, so holding the keys quits once and sends nothing to
        // Input.
        if (!repeat) {
            Application::Quit();
        }
        return;
    }
    // Stays None for keys outside the table, such as letters, whose text comes as SDL_TEXTINPUT.
    // The call after the switch is made with None too.
    KeyCode key = KeyCode::None;
    switch (sym) {
        // Held arrows and Tab repeat, as they do in any list; a held Enter or Escape acts once.
        case SDLK_LEFT:
            key = KeyCode::LeftArrow;
            break;
        case SDLK_RIGHT:
            key = KeyCode::RightArrow;
            break;
        case SDLK_UP:
            key = KeyCode::UpArrow;
            break;
        case SDLK_DOWN:
            key = KeyCode::DownArrow;
            break;
        case SDLK_TAB:
            key = KeyCode::Tab;
            break;
        case SDLK_RETURN:
        case SDLK_KP_ENTER:
            key = repeat ? KeyCode::None : KeyCode::Return;
            break;
        case SDLK_SPACE:
            key = repeat ? KeyCode::None : KeyCode::Space;
            break;
        // Editing keys repeat while held, as in any text field.
        case SDLK_BACKSPACE:
            key = KeyCode::Backspace;
            break;
        case SDLK_DELETE:
            key = KeyCode::Delete;
            break;
        case SDLK_HOME:
            key = KeyCode::Home;
            break;
        case SDLK_END:
            key = KeyCode::End;
            break;
        case SDLK_PAGEUP:
            key = KeyCode::PageUp;
            break;
        case SDLK_PAGEDOWN:
            key = KeyCode::PageDown;
            break;
        case SDLK_ESCAPE:
            key = repeat ? KeyCode::None : KeyCode::Escape;
            break;
        default:
            break;
    }
    Input::InjectKeyDown(key, (event.key.keysym.mod & KMOD_SHIFT) != 0);
}

void SdlEventPump::Handle(const SDL_Event& event, Report& report) {
    switch (event.type) {
        case SDL_QUIT:
            Application::Quit();
            break;
        case SDL_KEYDOWN:
            HandleKey(event, report);
            break;
        case SDL_TEXTINPUT:
            Input::InjectText(event.text.text);
            break;
        case SDL_WINDOWEVENT:
            if (event.window.windowID != window_.windowId()) {
                break;
            }
            switch (event.window.event) {
                case SDL_WINDOWEVENT_MINIMIZED:
                    minimized_ = true;
                    break;
                case SDL_WINDOWEVENT_RESTORED:
                case SDL_WINDOWEVENT_MAXIMIZED:
                    minimized_ = false;
                    report.contentsLost = true;
                    break;
                case SDL_WINDOWEVENT_FOCUS_LOST:
                    unfocused_ = true;
                    break;
                case SDL_WINDOWEVENT_FOCUS_GAINED:
                    unfocused_ = false;
                    break;
                case SDL_WINDOWEVENT_DISPLAY_CHANGED:
                    report.displayChanged = true;
                    break;
                case SDL_WINDOWEVENT_SHOWN:
                case SDL_WINDOWEVENT_EXPOSED:
                case SDL_WINDOWEVENT_SIZE_CHANGED:
                    report.contentsLost = true;
                    break;
                default:
                    break;
            }
            UpdatePaused(report);
            break;
        case SDL_APP_WILLENTERBACKGROUND:
            background_ = true;
            UpdatePaused(report);
            break;
        case SDL_APP_DIDENTERFOREGROUND:
            background_ = false;
            UpdatePaused(report);
            break;
        default:
            HandlePointer(event);
            break;
    }
}

// One source at a time drives the pointer: while a finger holds it the mouse is ignored, and while
// the mouse button is down a new finger is. A second finger is ignored too and does not take over
// when the first lifts; it has to touch again.
void SdlEventPump::HandlePointer(const SDL_Event& event) {
    Renderer::Size drawable = window_.outputSize();
    Renderer::Size window = window_.windowSize();
    auto fromWindow = [&](int x, int y) {
        return WindowToScreen({static_cast<float>(x), static_cast<float>(y)}, window, drawable);
    };
    auto fromTouch = [&](float x, float y) { return TouchToScreen({x, y}, drawable); };
    // Reads pressed_ when called, so the cases below set pressed_ first and then ask for the
    // state.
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
        case SDL_MOUSEWHEEL: {
            // Touchpads scroll by fractions of a line; a "natural" scrolling setting flips the sign.
            const float flip = event.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -1.0f : 1.0f;
            // A preciseY of 0.5 in a flipped event goes on as -0.5.
            Input::InjectScroll({event.wheel.preciseX * flip, event.wheel.preciseY * flip});
            break;
        }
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
                // Cleared before the sample goes out, so the pointer is released where the finger
                // left and the mouse counts again.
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
