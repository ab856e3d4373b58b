#include "engine/core/MainThread.h"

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

Queue& TheQueue() {
    static Queue queue;
    return queue;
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

void MainThread::Clear() {
    auto& q = TheQueue();
    std::lock_guard lock(q.mutex);
    q.calls.clear();
}

}  // namespace tessel
