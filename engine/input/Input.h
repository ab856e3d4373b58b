#pragma once

#include <string>
#include <vector>

#include "engine/core/Vector2.h"
#include "engine/input/KeyCode.h"

namespace tessel {

// The keyboard as the game reads it, frame by frame. The backend (the SDL event pump, or a test)
// queues key presses with InjectKeyDown; at the start of every frame the engine makes the queued
// presses the frame's presses, which every component may read during that frame. A press can be
// taken (TakeKeyDown), so that of two components that react to the same key only the first acts:
// an open window's Escape does not also reach the table under it. Main thread only.
class Input {
public:
    // A key went down; shift tells whether a Shift key was held with it.
    static void InjectKeyDown(KeyCode key, bool shift = false);

    // Whether the key went down before this frame and was not taken yet.
    static bool GetKeyDown(KeyCode key);
    // As GetKeyDown, and the press is taken: later readers this frame no longer see it.
    static bool TakeKeyDown(KeyCode key);
    // Whether Shift was held with the press of the key that TakeKeyDown would take next.
    static bool ShiftWith(KeyCode key);
    // Any press this frame, taken or not.
    static bool anyKeyDown();

    // Typed text (UTF-8) arrived, as the platform's text input composes it (layouts, Shift, dead
    // keys): the window's text events, or a test.
    static void InjectText(const std::string& utf8);
    // The text typed before this frame, in order; empty when none or once taken.
    static const std::string& inputString();
    // As inputString, and taken: later readers this frame see none.
    static std::string TakeInputString();

    // The wheel or the touchpad scrolled, in lines (fractions from a touchpad): y up is away from
    // the player, towards the start of a text; x right.
    static void InjectScroll(Vector2 lines);
    // What was scrolled before this frame and was not taken yet.
    static Vector2 scrollDelta();
    // As scrollDelta, and taken: later readers this frame see none.
    static Vector2 TakeScroll();

    // The engine calls this at the start of every frame.
    static void BeginFrame();
    // Drops every queued and current press.
    static void Reset();

private:
    struct Press {
        KeyCode key = KeyCode::None;
        bool shift = false;
        bool taken = false;
    };
    static Press* Find(KeyCode key);
    static std::vector<Press>& queued();
    static std::vector<Press>& current();
    static std::string& queuedText();
    static std::string& currentText();
    static Vector2& queuedScroll();
    static Vector2& currentScroll();
};

}  // namespace tessel
