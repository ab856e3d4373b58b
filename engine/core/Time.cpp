/*
 * Keeps one shared set of clocks that Advance moves forward and the getters read, so frame times
 * stay put between two calls of Advance. Sums are held as double and narrowed to float only on
 * return, which keeps small steps from being lost in a long run. realtimeSinceStartup instead
 * reads the steady clock at each call.
 */
#include "engine/core/Time.h"

#include <chrono>

namespace tessel {

namespace {

struct TimeState {
    double time = 0.0;
    double unscaledTime = 0.0;
    double deltaTime = 0.0;
    double unscaledDeltaTime = 0.0;
    float timeScale = 1.0f;
    int frameCount = 0;
    std::chrono::steady_clock::time_point start = std::chrono::steady_clock::now();
    std::chrono::system_clock::time_point wallStart = std::chrono::system_clock::now();
    bool fixedClock = false;
};

TimeState& State() {
    static TimeState state;
    return state;
}

}  // namespace

float Time::deltaTime() {
    return static_cast<float>(State().deltaTime);
}
float Time::unscaledDeltaTime() {
    return static_cast<float>(State().unscaledDeltaTime);
}
float Time::time() {
    return static_cast<float>(State().time);
}
double Time::timeAsDouble() {
    return State().time;
}
float Time::unscaledTime() {
    return static_cast<float>(State().unscaledTime);
}
double Time::unscaledTimeAsDouble() {
    return State().unscaledTime;
}
float Time::timeScale() {
    return State().timeScale;
}
void Time::SetTimeScale(float scale) {
    // A negative scale becomes 0, so game time halts rather than running backwards.
    State().timeScale = scale < 0.0f ? 0.0f : scale;
}
int Time::frameCount() {
    return State().frameCount;
}

float Time::realtimeSinceStartup() {
    auto elapsed = std::chrono::steady_clock::now() - State().start;
    return std::chrono::duration<float>(elapsed).count();
}

void Time::Advance(double unscaledDelta) {
    auto& s = State();
    s.frameCount += 1;
    s.unscaledDeltaTime = unscaledDelta;
    s.unscaledTime += unscaledDelta;
    // At timeScale 0.5, a step of 0.02 adds 0.02 to unscaledTime but 0.01 to time.
    s.deltaTime = unscaledDelta * s.timeScale;
    s.time += s.deltaTime;
}

void Time::Reset() {
    const bool fixed = State().fixedClock;
    // The new state takes both start points afresh; the clock mode would fall back to false, so it
    // is carried across.
    State() = TimeState{};
    State().fixedClock = fixed;
}

bool Time::onFixedClock() {
    return State().fixedClock;
}

void Time::SetFixedClock(bool fixed) {
    State().fixedClock = fixed;
}

double Time::unixSecondsAtStart() {
    return std::chrono::duration<double>(State().wallStart.time_since_epoch()).count();
}

}  // namespace tessel
