#pragma once

#include <functional>

namespace tessel {

// What the frames to come will change, for a runner that sleeps through frames that would draw the
// same picture again. Whatever moves by itself says so during a frame: it keeps the next frame coming,
// or names when its next change is due. What the engine schedules itself (routines, delayed calls,
// loads) it counts on its own (Engine::StillUntil). The marks of a frame are cleared when the next
// one begins.
class FrameActivity {
public:
    enum class Clock { Game, Real };

    // Something moves on the next frame too (an animation playing, a tween running).
    static void KeepAwake();
    // The next change is due after this many seconds of scaled game time (Clock::Game) or of the
    // clock (Clock::Real), counted from the current frame.
    static void WakeAfter(double seconds, Clock clock);
    // Safe from any thread: work was handed to the main thread (a web reply, an SDK callback), so a
    // sleeping runner wakes for it.
    static void WakeFromAnyThread();
    // The runner's way to be woken from another thread; null: none.
    static void SetWakeHook(std::function<void()> hook);

    // Read by the engine.
    static bool keptAwake();
    // Seconds of the clock from the current frame to the nearest change named so far; +infinity: none.
    static double secondsToNextWake();
    static void BeginFrame();
};

}  // namespace tessel
