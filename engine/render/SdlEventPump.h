#pragma once

#include <optional>

#include "engine/core/Vector2.h"
#include "engine/render/Renderer.h"

union SDL_Event;

namespace tessel {

class SdlRenderer;

// Takes the SDL events queued for a window and hands them to the engine: the mouse (left button) and
// the first finger on the screen become pointer samples for the EventSystem, the game's keys become
// Input presses, a close request becomes Application::Quit. What the window's owner acts on itself
// is reported back. The application counts as paused while the window is minimized, hidden behind
// the system (a phone's background) or without the keyboard focus.
class SdlEventPump {
public:
    // What one Pump saw, besides what it handed over.
    struct Report {
        bool screenshotKey = false;  // F12 went down
        bool fullscreenKey = false;  // F11 went down
        bool pausedChanged = false;  // the application lost the focus or went to the background, or came back
        bool paused = false;         // the state after the change
        bool displayChanged = false;  // the window moved to another display
        bool contentsLost = false;    // shown, uncovered or resized: the whole window is to be shown again
        int events = 0;               // SDL events taken, of every kind
    };

    explicit SdlEventPump(const SdlRenderer& window);

    Report Pump();
    // Sleeps until an event is queued (Wake's too) or the seconds have passed; +infinity: no limit.
    static void WaitForEvent(double seconds);
    // Queues an event that ends a WaitForEvent; safe from any thread.
    static void Wake();
    // True while the window is minimized, unfocused or the application is in the background.
    bool paused() const { return paused_; }
    // True while nothing of the window can be seen (minimized, or in the background): no need to draw.
    bool hidden() const { return minimized_ || background_; }

    // A window point (y down, in window units) as a screen pixel (y up, in drawable pixels).
    static Vector2 WindowToScreen(Vector2 windowPoint, Renderer::Size window, Renderer::Size drawable);
    // A touch position (0 to 1 across the window, y down) as a screen pixel.
    static Vector2 TouchToScreen(Vector2 touch, Renderer::Size drawable);

private:
    void Handle(const SDL_Event& event, Report& report);
    void HandlePointer(const SDL_Event& event);
    void HandleKey(const SDL_Event& event, Report& report);
    // Works out the paused state from the window's state and reports a change.
    void UpdatePaused(Report& report);

    const SdlRenderer& window_;
    bool pressed_ = false;
    std::optional<long long> finger_;  // the touch that drives the pointer
    bool paused_ = false;
    bool minimized_ = false;
    bool background_ = false;
    bool unfocused_ = false;
};

}  // namespace tessel
