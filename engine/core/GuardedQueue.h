#pragma once

#include <cstddef>
#include <deque>
#include <mutex>
#include <optional>
#include <utility>

#include "engine/core/FrameActivity.h"

namespace tessel {

// A first-in first-out queue that any thread may append to while another takes from it. Appending
// wakes a runner sleeping through still frames, so the taker sees the value on the next frame.
template <typename T>
class GuardedQueue {
public:
    void Enqueue(T value) {
        {
            std::lock_guard lock(mutex_);
            items_.push_back(std::move(value));
        }
        FrameActivity::WakeFromAnyThread();
    }
    // The front value, taken out; nullopt when the queue is empty.
    std::optional<T> TryDequeue() {
        std::lock_guard lock(mutex_);
        if (items_.empty()) {
            return std::nullopt;
        }
        T value = std::move(items_.front());
        items_.pop_front();
        return value;
    }
    std::size_t Count() const {
        std::lock_guard lock(mutex_);
        return items_.size();
    }

private:
    mutable std::mutex mutex_;
    std::deque<T> items_;
};

}  // namespace tessel
