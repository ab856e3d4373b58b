#pragma once

#include <cstddef>
#include <functional>
#include <utility>

#include "engine/core/Ref.h"

namespace tessel {

// A queue of calls handed to the main thread from any thread, drained once a frame. Every call
// names the engine object it is for and is dropped quietly when that object is gone by then.
class MainThread {
public:
    // Queues call(receiver) for the next drain. Safe from any thread; make the Ref on the main
    // thread (while the receiver is surely alive) and hand it to the worker.
    template <typename T, typename F>
    static void Post(Ref<T> receiver, F call) {
        Enqueue([receiver = std::move(receiver), call = std::move(call)]() mutable {
            if (T* target = receiver.get()) {
                call(*target);
            }
        });
    }
    // Runs the calls queued so far, in order; calls posted while draining wait for the next frame.
    // A call that throws is logged and the others still run.
    static void Drain();
    static std::size_t pendingCount();
    static void Clear();

    // Work handed to another thread whose outcome (calls posted here, state it sets) the frame loop
    // on the fixed clock waits for, so that a headless run plays the same frames whatever the
    // threads' timing: every WorkStarted is matched by one WorkFinished, from any thread.
    static void WorkStarted();
    static void WorkFinished();
    // Blocks until no such work is in flight, or the seconds have passed (then false).
    static bool WaitForWork(double seconds);

private:
    static void Enqueue(std::function<void()> call);
};

}  // namespace tessel
