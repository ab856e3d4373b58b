#pragma once

#include <functional>
#include <optional>

#include "engine/core/ComponentSnapshot.h"
#include "engine/core/FrameStats.h"

namespace tessel {

enum class ClockKind { Real, Fixed };

struct EngineOptions {
    ClockKind clock = ClockKind::Fixed;
    double fixedStep = 1.0 / 60.0;        // seconds a frame on the fixed clock
    double maximumDeltaTime = 1.0 / 3.0;  // a real frame never counts for more than this
};

// The frame loop and the owner of the engine's global state. One at a time; creating one starts
// from a clean state (time, scenes, routines, main-thread queue) and destroying it tears all down.
// One frame: advance time, pending Starts, Updates, LateUpdates, routines whose wait is over,
// delayed calls, main-thread queue, background loads, render, end-of-frame destruction and scene
// switches.
class Engine {
public:
    explicit Engine(EngineOptions options = {});
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    static Engine* Current();

    void Step();
    void RunFrames(int frames);
    // Runs frames until this many seconds have passed on the engine's clock (scaled game time is
    // not used, so timeScale 0 cannot hang it).
    void RunSeconds(double seconds);

    // After a Step: for how many seconds of the clock from that frame's start (+infinity: no end)
    // the frames to come would show what it showed, unless input arrives; nullopt when the next
    // frame is due at once (something moves, a routine waits a frame, work is pending). A runner on
    // the real clock may sleep that long; the frame after counts the whole time slept.
    std::optional<double> SecondsStill();
    // The steady clock (seconds) when the last frame on the real clock read its time.
    double frameClock() const { return lastRealTime_; }

    const EngineOptions& options() const { return options_; }
    void SetRenderHook(std::function<void()> hook) { renderHook_ = std::move(hook); }
    // Called at the start of every Step, before time advances: where a backend without events of its
    // own hands over its input, as a windowed one does before stepping.
    void SetInputHook(std::function<void()> hook) { inputHook_ = std::move(hook); }
    // Tells every component that the application was paused or resumed.
    void SetApplicationPaused(bool paused);
    void NotifyQuit();

    // From now on every Step's wall time, its rendering included, is recorded.
    void MeasureFrames();
    // The frames measured since MeasureFrames, or nullptr when they are not measured.
    const FrameStats* frameStats() const { return frameStats_ ? &*frameStats_ : nullptr; }

private:
    void StepFrame();
    void ForEachLiveComponent(const std::function<void(class Component&)>& call);

    EngineOptions options_;
    std::function<void()> renderHook_;
    std::function<void()> inputHook_;
    double lastRealTime_ = -1.0;
    std::optional<FrameStats> frameStats_;
    bool stillBefore_ = false;           // the last frame was found still, so its runner may have slept
    ComponentSnapshot frameComponents_;  // kept between frames for its memory
};

}  // namespace tessel
