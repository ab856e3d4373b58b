/*
 * Serves shuffled rounds from the back of left_, refilling it only when a draw finds it empty.
 */
#include "engine/core/ShuffleBag.h"

#include <cstddef>
#include <utility>

namespace tessel {

ShuffleBag::ShuffleBag(int count, RandomStream random) : count_(count), random_(random) {}

void ShuffleBag::Refill() {
    left_.clear();
    for (int i = 0; i < count_; ++i) {
        left_.push_back(i);
    }
    for (int i = count_ - 1; i > 0; --i) {
        std::swap(left_[static_cast<std::size_t>(i)], left_[static_cast<std::size_t>(random_.Range(0, i + 1))]);
    }
    // After a round ending in 2, a shuffle to {1, 0, 2} becomes {2, 0, 1}, so 1 comes first.
    if (count_ > 1 && left_.back() == last_) {
        std::swap(left_.back(), left_.front());
    }
}

int ShuffleBag::Next() {
    if (count_ <= 0) {
        return 0;
    }
    if (left_.empty()) {
        Refill();
    }
    last_ = left_.back();
    left_.pop_back();
    return last_;
}

}  // namespace tessel
