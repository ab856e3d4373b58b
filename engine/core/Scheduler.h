#pragma once

#include <functional>
#include <string>

#include "engine/core/Routine.h"

namespace tessel {

class Behaviour;

// The engine's running routines and delayed calls, resumed once a frame. Internal to the engine:
// game code goes through Behaviour.
class Scheduler {
public:
    static Coroutine Start(Behaviour& owner, Routine routine);
    static void Stop(Coroutine coroutine);
    static void StopAll(const Behaviour& owner);
    static int Count(const Behaviour& owner);
    // Resumes every routine whose wait is over.
    static void ResumeRoutines();

    static void AddInvoke(Behaviour& owner, const std::string& method, float delay, float repeatRate,
                          std::function<void()> call);
    static void CancelInvoke(const Behaviour& owner, const std::string* method);
    static bool IsInvoking(const Behaviour& owner, const std::string* method);
    // Runs the delayed calls that are due, each taken out of the queue before it runs.
    static void RunInvokes();
    // Tells FrameActivity when the routines and delayed calls next need a frame.
    static void NoteWaits();

    static void Clear();
};

}  // namespace tessel
