#pragma once

namespace tessel {

// Frame timing. Game time is scaled by timeScale; unscaled time follows the clock.
// Driven by the engine's frame loop: a real clock when playing, a fixed step when headless.
class Time {
public:
    static float deltaTime();
    static float unscaledDeltaTime();
    static float time();
    static double timeAsDouble();
    static float unscaledTime();
    static double unscaledTimeAsDouble();
    static float timeScale();
    static void SetTimeScale(float scale);
    // Frames begun so far; 0 before the first frame.
    static int frameCount();
    static float realtimeSinceStartup();
    // Whether the frame loop runs on the fixed-step virtual clock (headless) rather than a real one.
    static bool onFixedClock();
    // The wall clock's Unix seconds when the time last started from 0 (the engine's start).
    static double unixSecondsAtStart();

    // Used by the frame loop.
    static void Advance(double unscaledDelta);
    static void Reset();
    static void SetFixedClock(bool fixed);
};

}  // namespace tessel
