#pragma once

#include <functional>

namespace tessel {

// A queue of calls handed to the main thread from any thread, drained once a frame.
class MainThread {
public:
    // Safe from any thread.
    static void Post(std::function<void()> call);
    // Runs the calls queued so far, in order; calls posted while draining wait for the next frame.
    static void Drain();
    static std::size_t pendingCount();
    static void Clear();
};

}  // namespace tessel
