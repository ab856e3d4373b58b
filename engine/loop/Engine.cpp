/*
 * Drives the game frame by frame and resets the global state the frames work on. Step wraps
 * StepFrame, which settles the frame's delta and then runs component calls, routines, delayed
 * calls, queued main-thread work and the render hook, in that order. SecondsStill is meant to be
 * asked between steps, and its answer leaves a mark that changes how the next delta on the real
 * clock is capped. Components are reached through snapshots, and each call into one goes through
 * Lifecycle::Guarded.
 */
#include "engine/loop/Engine.h"

#include <chrono>
#include <stdexcept>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/ComponentSnapshot.h"
#include "engine/core/Debug.h"
#include "engine/core/FrameActivity.h"
#include "engine/core/Lifecycle.h"
#include "engine/core/MainThread.h"
#include "engine/core/Object.h"
#include "engine/core/Scheduler.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/input/Input.h"
#include "engine/net/HttpWorker.h"
#include "engine/render/Light.h"
#include "engine/scene/SceneManager.h"

namespace tessel {

namespace {

Engine* current = nullptr;

// Longer than any work handed off should take; past it the frame goes on rather than hang.
constexpr double kWorkWaitSeconds = 10.0;

double Now() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

}  // namespace

Engine::Engine(EngineOptions options) : options_(options) {
    // Checked before anything is reset, so a refused second engine leaves the running one's scenes
    // and queues untouched.
    if (current != nullptr) {
        throw std::logic_error("Only one Engine may exist at a time");
    }
    current = this;
    SceneManager::UnloadEverything();
    Scheduler::Clear();
    MainThread::Clear();
    Time::Reset();
    Time::SetFixedClock(options_.clock == ClockKind::Fixed);
    Input::Reset();
    Light::SetAmbient(Color::white());
}

Engine::~Engine() {
    // Transfers still running report as aborted into the queue cleared below.
    HttpWorker::ShutdownShared();
    SceneManager::SetInFrame(false);
    SceneManager::UnloadEverything();
    Scheduler::Clear();
    MainThread::Clear();
    Time::Reset();
    Time::SetFixedClock(false);
    current = nullptr;
}

Engine* Engine::Current() {
    return current;
}

void Engine::Step() {
    if (!frameStats_) {
        StepFrame();
        return;
    }
    // Both readings lie outside StepFrame, so the hooks and any wait for other threads count in
    // the recorded time.
    const double begin = Now();
    StepFrame();
    frameStats_->Record(Now() - begin);
}

void Engine::MeasureFrames() {
    // A second call keeps the frames recorded so far.
    if (!frameStats_) {
        frameStats_.emplace();
    }
}

void Engine::StepFrame() {
    if (inputHook_) {
        inputHook_();
    }
    Input::BeginFrame();
    FrameActivity::BeginFrame();
    double delta = options_.fixedStep;
    if (options_.clock == ClockKind::Real) {
        double now = Now();
        // A negative lastRealTime_ means no real frame has run yet; with no earlier reading to
        // subtract, the first one counts as fixedStep.
        delta = lastRealTime_ < 0 ? options_.fixedStep : now - lastRealTime_;
        // A long frame is a hitch and counts short; a sleep through still frames is time that passed.
        delta = std::max(delta, 0.0);
        // With a maximum of 1/3, a gap of 2 seconds counts as 0.333 after an ordinary frame but as
        // the full 2 after one that SecondsStill found still.
        if (!stillBefore_) {
            delta = std::min(delta, options_.maximumDeltaTime);
        }
        lastRealTime_ = now;
    }
    // The mark holds for one frame; SecondsStill has to set it again after this one.
    stillBefore_ = false;
    Time::Advance(delta);
    SceneManager::SetInFrame(true);

    ComponentSnapshot& components = frameComponents_;
    // All three passes walk this one snapshot, so every pending Start comes before the first
    // Update, and a component started here can get its first Update in the same frame.
    components.Take(SnapshotScope::FrameCalls);
    for (std::size_t i = 0; i < components.size(); ++i) {
        Component* c = components.at(i);
        if (c != nullptr && !c->started_ && c->awoken_ && c->Callable()) {
            // Set before the call, so Start is not tried again next frame even if it fails.
            c->started_ = true;
            Lifecycle::Guarded(*c, "Start", [&] { c->Start(); });
        }
    }
    for (std::size_t i = 0; i < components.size(); ++i) {
        Component* c = components.at(i);
        if (c != nullptr && c->started_ && !c->noUpdate_ && c->Callable()) {
            Lifecycle::Guarded(*c, "Update", [&] { c->Update(); });
        }
    }
    for (std::size_t i = 0; i < components.size(); ++i) {
        Component* c = components.at(i);
        if (c != nullptr && c->started_ && !c->noLateUpdate_ && c->Callable()) {
            Lifecycle::Guarded(*c, "LateUpdate", [&] { c->LateUpdate(); });
        }
    }
    components.Release();
    Scheduler::ResumeRoutines();
    Scheduler::RunInvokes();
    // Just the fixed clock waits, because its frames do not follow real time and a result would
    // otherwise land in a frame that depends on the machine's speed. Waiting right before Drain
    // lets finished work be delivered in this frame.
    if (options_.clock == ClockKind::Fixed && !MainThread::WaitForWork(kWorkWaitSeconds)) {
        Debug::LogWarning("A frame on the fixed clock gave up waiting for work on another thread");
    }
    MainThread::Drain();
    SceneManager::Tick();
    if (renderHook_) {
        renderHook_();
    }
    SceneManager::EndOfFrame();
    SceneManager::SetInFrame(false);
}

std::optional<double> Engine::SecondsStill() {
    if (FrameActivity::keptAwake() || MainThread::pendingCount() > 0) {
        return std::nullopt;
    }
    // A Start still to come keeps the frames coming (never a transform's: it has none).
    ComponentSnapshot components;
    components.Take(SnapshotScope::FrameCalls);
    for (std::size_t i = 0; i < components.size(); ++i) {
        const Component* c = components.at(i);
        if (!c->started_ && c->awoken_ && c->Callable()) {
            return std::nullopt;
        }
    }
    Scheduler::NoteWaits();
    // Asked a second time because NoteWaits may have found a routine that needs the next frame.
    if (FrameActivity::keptAwake()) {
        return std::nullopt;
    }
    // Reached only when the frame is found still; the early returns leave the mark alone, so the
    // next delta stays capped.
    stillBefore_ = true;
    return FrameActivity::secondsToNextWake();
}

void Engine::RunFrames(int frames) {
    for (int i = 0; i < frames; ++i) {
        Step();
    }
}

void Engine::RunSeconds(double seconds) {
    // The small slack absorbs rounding in the summed steps: 60 steps of 1/60 may add up to just
    // under 1, and without it RunSeconds(1) would run a 61st frame.
    double end = Time::unscaledTimeAsDouble() + seconds - 1e-9;
    while (Time::unscaledTimeAsDouble() < end) {
        Step();
    }
}

void Engine::ForEachLiveComponent(const std::function<void(Component&)>& call) {
    // A snapshot of its own rather than frameComponents_, so a call made from inside a frame does
    // not disturb the list StepFrame is walking.
    ComponentSnapshot components;
    components.Take(SnapshotScope::All);
    for (std::size_t i = 0; i < components.size(); ++i) {
        if (Component* c = components.at(i)) {
            call(*c);
        }
    }
}

void Engine::SetApplicationPaused(bool paused) {
    ForEachLiveComponent([&](Component& c) {
        // Asked right before each call, so a change made by an earlier component's handler is
        // respected.
        if (c.Callable()) {
            Lifecycle::Guarded(c, "OnApplicationPause", [&] { c.OnApplicationPause(paused); });
        }
    });
}

void Engine::NotifyQuit() {
    ForEachLiveComponent([&](Component& c) {
        if (c.Callable()) {
            Lifecycle::Guarded(c, "OnApplicationQuit", [&] { c.OnApplicationQuit(); });
        }
    });
}

}  // namespace tessel
