#pragma once

#include <deque>

#include "engine/core/Vector2.h"

namespace tessel {

class RectTransform;

// Plays pointer gestures the way a mouse makes them: one sample a frame, handed to the event system
// through EventSystem::InjectPointer by whoever runs the frame loop, before each frame (as the SDL
// event pump hands over the real mouse). Gestures queue up and play in order; the pointer keeps its
// last position and button state between them. Positions are screen pixels, origin bottom-left.
class PointerScript {
public:
    // The pointer moves to `at` with the button up, in `frames` even steps.
    void MoveTo(Vector2 at, int frames = 1);
    // The pointer goes to `at` and the button goes down there.
    void Press(Vector2 at);
    // With the button held, the pointer moves to `to` in `frames` even steps.
    void DragTo(Vector2 to, int frames);
    // The button goes up where the pointer is.
    void Release();
    // The pointer keeps still for `frames` frames.
    void Wait(int frames);

    // Press at `at`, release there on the next frame.
    void Tap(Vector2 at);
    // Press at `from`, move there with the button held in `frames` steps, release at `to`.
    void Drag(Vector2 from, Vector2 to, int frames);

    // Hands the next queued sample to the event system; does nothing while the queue is empty.
    void Feed();
    // Whether samples are still queued.
    bool busy() const { return !queue_.empty(); }
    // Drops what is queued; the pointer stays where the last fed sample left it.
    void Clear();

    // Where the queued gestures leave the pointer, and whether its button is then down.
    Vector2 position() const { return end_; }
    bool pressed() const { return endPressed_; }

    // The centre of a rectangle as its canvas draws it on the screen: where a player aims at it.
    static Vector2 ScreenCentre(const RectTransform& rect);
    // The point at fractions (0 to 1 from the left, 0 to 1 from the bottom) of a rectangle as drawn,
    // rotation and scale included.
    static Vector2 ScreenPoint(const RectTransform& rect, Vector2 fractions);

private:
    struct Sample {
        Vector2 position;
        bool pressed = false;
    };
    void Steps(Vector2 to, int frames, bool pressed);
    void Add(Vector2 at, bool pressed);

    std::deque<Sample> queue_;
    Vector2 end_;
    bool endPressed_ = false;
    bool placed_ = false;  // some sample has been queued, so end_ is where the pointer is
};

}  // namespace tessel
