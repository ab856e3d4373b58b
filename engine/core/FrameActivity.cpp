/*
 * Collects during a frame whether the next one is needed at once or when the nearest change is
 * due, and resets both marks as a frame begins. The marks have no lock and belong to the thread
 * that runs the frames; only the wake hook is guarded for use from others.
 */
#include "engine/core/FrameActivity.h"

#include <algorithm>
#include <limits>
#include <mutex>

#include "engine/core/Time.h"

namespace tessel {

namespace {

struct ActivityState {
    bool awake = false;
    double nextWake = std::numeric_limits<double>::infinity();
};

ActivityState& State() {
    static ActivityState state;
    return state;
}

struct WakeHook {
    std::mutex mutex;
    std::function<void()> hook;
};

WakeHook& Hook() {
    static WakeHook hook;
    return hook;
}

}  // namespace

void FrameActivity::KeepAwake() {
    State().awake = true;
}

void FrameActivity::WakeAfter(double seconds, Clock clock) {
    if (clock == Clock::Game) {
        // Stopped game time never reaches the change.
        const double scale = Time::timeScale();
        if (scale <= 0) {
            return;
        }
        // A change 3 s away in game time at scale 0.5 is 6 s away on the clock.
        seconds /= scale;
    }
    State().nextWake = std::min(State().nextWake, std::max(0.0, seconds));
}

void FrameActivity::WakeFromAnyThread() {
    auto& h = Hook();
    std::lock_guard lock(h.mutex);
    if (h.hook) {
        // Runs under the lock, so once SetWakeHook returns the old hook is no longer running; the
        // hook itself must not call either function.
        h.hook();
    }
}

void FrameActivity::SetWakeHook(std::function<void()> hook) {
    auto& h = Hook();
    std::lock_guard lock(h.mutex);
    h.hook = std::move(hook);
}

bool FrameActivity::keptAwake() {
    return State().awake;
}

double FrameActivity::secondsToNextWake() {
    return State().nextWake;
}

void FrameActivity::BeginFrame() {
    State() = ActivityState{};
}

}  // namespace tessel
