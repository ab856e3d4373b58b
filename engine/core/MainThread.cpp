/*
 * Holds two independent pieces of shared state, each under its own mutex: the calls waiting for
 * the main thread, and a count of work running elsewhere. A worker should post its results before
 * it reports WorkFinished, so that a Drain following a successful WaitForWork finds them.
 */
#include "engine/core/MainThread.h"

#include <chrono>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <vector>

#include "engine/core/Debug.h"
#include "engine/core/FrameActivity.h"

namespace tessel {

namespace {

struct Queue {
    std::mutex mutex;
    std::vector<std::function<void()>> calls;
};

// A local static is built on first use, in a thread-safe way, so calls made during static
// initialisation work too.
Queue& TheQueue() {
    static Queue queue;
    return queue;
}

struct Work {
    std::mutex mutex;
    std::condition_variable done;
    int inFlight = 0;
};

Work& TheWork() {
    static Work work;
    return work;
}

}  // namespace

void MainThread::Enqueue(std::function<void()> call) {
    auto& q = TheQueue();
    {
        std::lock_guard lock(q.mutex);
        q.calls.push_back(std::move(call));
    }
    FrameActivity::WakeFromAnyThread();
}

void MainThread::Drain() {
    std::vector<std::function<void()>> calls;
    {
        auto& q = TheQueue();
        std::lock_guard lock(q.mutex);
        // Taking the whole list lets the calls run without the lock; a call that posts another
        // would otherwise deadlock on this non-recursive mutex.
        calls.swap(q.calls);
    }
    for (auto& call : calls) {
        try {
            call();
        } catch (const std::exception& e) {
            Debug::LogError(std::string("Exception in a main-thread call: ") + e.what());
        } catch (...) {
            Debug::LogError("Exception in a main-thread call: unknown exception");
        }
    }
}

std::size_t MainThread::pendingCount() {
    auto& q = TheQueue();
    std::lock_guard lock(q.mutex);
    return q.calls.size();
}

void MainThread::WorkStarted() {
    auto& w = TheWork();
    std::lock_guard lock(w.mutex);
    ++w.inFlight;
}

void MainThread::WorkFinished() {
    auto& w = TheWork();
    {
        std::lock_guard lock(w.mutex);
        --w.inFlight;
    }
    w.done.notify_all();
}

bool MainThread::WaitForWork(double seconds) {
    auto& w = TheWork();
    std::unique_lock lock(w.mutex);
    // The condition is checked before sleeping and after each wake-up, so a finish that came
    // earlier isn't missed and a spurious wake-up doesn't end the wait.
    return w.done.wait_for(lock, std::chrono::duration<double>(seconds), [&w] { return w.inFlight <= 0; });
}

void MainThread::Clear() {
    auto& q = TheQueue();
    std::lock_guard lock(q.mutex);
    q.calls.clear();
}

}  // namespace tessel
