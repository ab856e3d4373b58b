#pragma once

namespace tessel {

// The keys the engine hands to the game; the platform's other keys are not passed on.
enum class KeyCode {
    None,
    LeftArrow,
    RightArrow,
    UpArrow,
    DownArrow,
    Tab,
    Return,  // Enter, the main one and the keypad's
    Space,
    Escape,
    F11,
    F12,
    Backspace,
    Delete,
    Home,
    End,
    PageUp,
    PageDown,
};

}  // namespace tessel
