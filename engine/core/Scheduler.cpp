/*
 * Keeps started routines and delayed calls in two lists and advances them when the engine asks. A
 * routine runs at once in Start up to its first wait, then ResumeRoutines continues it whenever
 * that wait is over. Code run from here may start, stop or cancel entries, so those are first
 * marked dead and unlinked by Sweep once no pass is under way. NoteWaits reads the same lists to
 * report when the next frame is needed.
 */
#include "engine/core/Scheduler.h"

#include <algorithm>
#include <list>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Debug.h"
#include "engine/core/FrameActivity.h"
#include "engine/core/Lifecycle.h"
#include "engine/core/Time.h"

namespace tessel {

namespace {

// Slack for float noise in accumulated frame times, far below one frame.
constexpr double kTimeEpsilon = 1e-6;

// The plain owner pointer is only compared for identity; ownerRef tells whether the owner still
// lives. The entry owns the coroutine frame behind top, released through Finish or Clear.
struct RoutineEntry {
    unsigned long long id = 0;
    const Behaviour* owner = nullptr;
    Ref<Behaviour> ownerRef;
    Routine::Handle top;
    bool running = false;
    bool dead = false;
};

struct InvokeEntry {
    unsigned long long id = 0;
    const Behaviour* owner = nullptr;
    Ref<Behaviour> ownerRef;
    std::string method;
    double due = 0.0;
    double repeatRate = 0.0;
    std::function<void()> call;
    bool dead = false;
};

struct SchedulerState {
    std::list<RoutineEntry> routines;
    std::list<InvokeEntry> invokes;
    unsigned long long lastId = 0;
    // Number of nested passes now walking the lists or running an entry; Sweep removes nothing
    // until it is back to 0.
    int phaseDepth = 0;
};

SchedulerState& State() {
    static SchedulerState state;
    return state;
}

// Timed, frame and condition waits need a later frame than the one they began on. The slack lets a
// wait until 1.1 end at 1.0999995 instead of costing another frame. A routine waiting on a child
// is never ready itself, since the child's end resumes it.
bool Ready(const Routine::promise_type& p) {
    int frame = Time::frameCount();
    switch (p.wait) {
        case Routine::Wait::None:
            return true;
        case Routine::Wait::Frame:
            return frame > p.frame;
        case Routine::Wait::Seconds:
            return frame > p.frame && Time::timeAsDouble() + kTimeEpsilon >= p.until;
        case Routine::Wait::SecondsRealtime:
            return frame > p.frame && Time::unscaledTimeAsDouble() + kTimeEpsilon >= p.until;
        case Routine::Wait::Until:
            return frame > p.frame && (!p.predicate || p.predicate());
        case Routine::Wait::Child:
            return false;
    }
    return false;
}

// Logs an exception only if the routine ran to its end with one; a stopped routine is just
// destroyed. Clearing the handle keeps later walks off the freed frame.
void Finish(RoutineEntry& entry) {
    if (entry.top) {
        if (entry.top.done() && entry.top.promise().error) {
            try {
                std::rethrow_exception(entry.top.promise().error);
            } catch (const std::exception& e) {
                if (Behaviour* owner = entry.ownerRef.get()) {
                    Lifecycle::LogCallbackError(*owner, "a routine", e.what());
                } else {
                    Debug::LogError(std::string("Exception in a routine: ") + e.what());
                }
            } catch (...) {
                Debug::LogError("Exception in a routine");
            }
        }
        entry.top.destroy();
        entry.top = {};
    }
    entry.dead = true;
}

// Resumes the innermost awaited routine when its wait is over.
void Drive(RoutineEntry& entry) {
    Routine::Handle leaf = entry.top;
    // Only the innermost routine holds a real wait; the outer ones are marked as waiting for a
    // child.
    while (leaf.promise().wait == Routine::Wait::Child && leaf.promise().child) {
        leaf = leaf.promise().child;
    }
    if (!Ready(leaf.promise())) {
        return;
    }
    // Cleared before resuming, because the routine records its next wait while it runs and
    // clearing afterwards would erase it.
    leaf.promise().wait = Routine::Wait::None;
    leaf.promise().predicate = nullptr;
    entry.running = true;
    leaf.resume();
    entry.running = false;
}

void Sweep() {
    auto& s = State();
    if (s.phaseDepth > 0) {
        return;
    }
    s.routines.remove_if([](const RoutineEntry& e) { return e.dead; });
    s.invokes.remove_if([](const InvokeEntry& e) { return e.dead; });
}

}  // namespace

Coroutine Scheduler::Start(Behaviour& owner, Routine routine) {
    if (!routine.valid()) {
        return {};
    }
    if (!owner.isActiveAndEnabled()) {
        Debug::LogWarning("Coroutine couldn't be started because the game object '" + owner.name() +
                          "' is inactive or the behaviour is disabled");
        return {};
    }
    auto& s = State();
    // Release hands the frame to the entry, which now has to destroy it. A list keeps this entry's
    // address valid while the routine starts others.
    s.routines.push_back({++s.lastId, &owner, Ref<Behaviour>(owner), routine.Release(), false, false});
    RoutineEntry& entry = s.routines.back();
    unsigned long long id = entry.id;
    ++s.phaseDepth;
    entry.running = true;
    entry.top.resume();
    entry.running = false;
    // The first stretch may already have finished the routine, or stopped it from within.
    if (entry.dead || entry.top.done()) {
        Finish(entry);
    }
    --s.phaseDepth;
    Sweep();
    return Coroutine{id};
}

void Scheduler::Stop(Coroutine coroutine) {
    for (auto& e : State().routines) {
        if (e.id == coroutine.id && !e.dead) {
            e.dead = true;
            // A routine that stops itself is still executing in its frame, so it is only marked;
            // Start or ResumeRoutines destroys it after it suspends.
            if (!e.running) {
                Finish(e);
            }
        }
    }
    Sweep();
}

void Scheduler::StopAll(const Behaviour& owner) {
    for (auto& e : State().routines) {
        if (e.owner == &owner && !e.dead) {
            e.dead = true;
            if (!e.running) {
                Finish(e);
            }
        }
    }
    Sweep();
}

int Scheduler::Count(const Behaviour& owner) {
    return static_cast<int>(
        std::count_if(State().routines.begin(), State().routines.end(),
                      [&](const RoutineEntry& e) { return e.owner == &owner && !e.dead; }));
}

void Scheduler::ResumeRoutines() {
    auto& s = State();
    ++s.phaseDepth;
    // Routines started during this pass join the end of the list and are reached too, but the
    // frame check keeps a timed or frame wait begun now from ending in the same pass.
    for (auto it = s.routines.begin(); it != s.routines.end(); ++it) {
        RoutineEntry& entry = *it;
        if (entry.dead) {
            continue;
        }
        // Routines of a destroyed owner end here without being resumed again.
        if (!entry.ownerRef) {
            Finish(entry);
            continue;
        }
        Drive(entry);
        if (entry.dead || entry.top.done()) {
            Finish(entry);
        }
    }
    --s.phaseDepth;
    Sweep();
}

void Scheduler::AddInvoke(Behaviour& owner, const std::string& method, float delay, float repeatRate,
                          std::function<void()> call) {
    auto& s = State();
    // A negative delay counts as 0, making the call due at the next RunInvokes.
    s.invokes.push_back({++s.lastId, &owner, Ref<Behaviour>(owner), method,
                         Time::timeAsDouble() + std::max(0.0f, delay), repeatRate, std::move(call), false});
}

void Scheduler::CancelInvoke(const Behaviour& owner, const std::string* method) {
    for (auto& e : State().invokes) {
        if (e.owner == &owner && (method == nullptr || e.method == *method)) {
            e.dead = true;
        }
    }
    Sweep();
}

bool Scheduler::IsInvoking(const Behaviour& owner, const std::string* method) {
    return std::any_of(State().invokes.begin(), State().invokes.end(), [&](const InvokeEntry& e) {
        return !e.dead && e.owner == &owner && (method == nullptr || e.method == *method);
    });
}

void Scheduler::RunInvokes() {
    auto& s = State();
    double now = Time::timeAsDouble() + kTimeEpsilon;
    // Collected before any call runs, so a call added by another waits for the next pass. The
    // stable sort runs them by due time, and calls due together in the order they were added.
    std::vector<InvokeEntry*> due;
    for (auto& e : s.invokes) {
        if (!e.dead && e.due <= now) {
            due.push_back(&e);
        }
    }
    std::stable_sort(due.begin(), due.end(),
                     [](const InvokeEntry* a, const InvokeEntry* b) { return a->due < b->due; });
    ++s.phaseDepth;
    for (InvokeEntry* e : due) {
        // An earlier call in this pass may have cancelled this one.
        if (e->dead) {
            continue;
        }
        Behaviour* owner = e->ownerRef.get();
        std::function<void()> call = e->call;
        if (e->repeatRate > 0.0) {
            // Counts from the due time, not from now, so late frames cause no drift. A call due at
            // 2.0 with rate 0.5, run at 2.7, is next due at 2.5 and catches up one call per pass.
            e->due += e->repeatRate;
        } else {
            // IsInvoking is therefore already false for this entry inside its own call, which may
            // queue itself again.
            e->dead = true;  // out of the queue before it runs
        }
        if (owner == nullptr) {
            e->dead = true;
            continue;
        }
        Lifecycle::Guarded(*owner, "a delayed call", call);
    }
    --s.phaseDepth;
    Sweep();
}

// Looks at the innermost wait of each routine, as Drive does. Timed waits give the time left on
// their own clock, while frame and condition waits ask for the very next frame.
void Scheduler::NoteWaits() {
    const auto& s = State();
    for (const RoutineEntry& entry : s.routines) {
        if (entry.dead || !entry.top || !entry.ownerRef) {
            continue;
        }
        Routine::Handle leaf = entry.top;
        while (leaf.promise().wait == Routine::Wait::Child && leaf.promise().child) {
            leaf = leaf.promise().child;
        }
        const Routine::promise_type& p = leaf.promise();
        switch (p.wait) {
            case Routine::Wait::Seconds:
                FrameActivity::WakeAfter(p.until - Time::timeAsDouble(), FrameActivity::Clock::Game);
                break;
            case Routine::Wait::SecondsRealtime:
                FrameActivity::WakeAfter(p.until - Time::unscaledTimeAsDouble(), FrameActivity::Clock::Real);
                break;
            case Routine::Wait::Child:
                break;
            default:
                // Resumed on the next frame, or a condition only a frame can test.
                FrameActivity::KeepAwake();
                break;
        }
    }
    for (const InvokeEntry& e : s.invokes) {
        if (!e.dead) {
            FrameActivity::WakeAfter(e.due - Time::timeAsDouble(), FrameActivity::Clock::Game);
        }
    }
}

void Scheduler::Clear() {
    auto& s = State();
    // Frames are destroyed directly, not through Finish, so nothing is logged for them.
    for (auto& e : s.routines) {
        if (e.top && !e.running) {
            e.top.destroy();
            e.top = {};
        }
    }
    s.routines.clear();
    s.invokes.clear();
}

}  // namespace tessel
