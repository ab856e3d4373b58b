#include "engine/render/FrameDamage.h"

#include <algorithm>
#include <unordered_map>

namespace tessel {

namespace {

// More boxes than this are drawn as the one box around them all.
constexpr std::size_t kMostBoxes = 16;

FrameDamage::Box Union(const FrameDamage::Box& a, const FrameDamage::Box& b) {
    return {std::min(a.x0, b.x0), std::min(a.y0, b.y0), std::max(a.x1, b.x1), std::max(a.y1, b.y1)};
}

uint64_t Mix(uint64_t key, const FrameDamage::Box& b) {
    uint64_t h = key;
    for (int v : {b.x0, b.y0, b.x1, b.y1}) {
        h = (h ^ static_cast<uint32_t>(v)) * 1099511628211ull;
    }
    return h;
}

}  // namespace

void FrameDamage::Begin(int width, int height, uint32_t clear) {
    if (width != width_ || height != height_ || clear != clear_) {
        all_ = true;
    }
    width_ = width;
    height_ = height;
    clear_ = clear;
    previous_.swap(current_);
    current_.clear();
}

void FrameDamage::Add(uint64_t key, Box bounds) {
    bounds.x0 = std::max(bounds.x0, 0);
    bounds.y0 = std::max(bounds.y0, 0);
    bounds.x1 = std::min(bounds.x1, width_);
    bounds.y1 = std::min(bounds.y1, height_);
    if (!bounds.empty()) {
        current_.push_back({Mix(key, bounds), bounds});
    }
}

const std::vector<FrameDamage::Box>& FrameDamage::Finish() {
    damage_.clear();
    if (all_) {
        all_ = false;
        if (width_ > 0 && height_ > 0) {
            damage_.push_back({0, 0, width_, height_});
        }
        return damage_;
    }
    // Each shape of this frame takes the first unmatched shape of the last frame with its key.
    std::unordered_map<uint64_t, std::vector<int>> waiting;
    for (int i = static_cast<int>(previous_.size()) - 1; i >= 0; --i) {
        waiting[previous_[static_cast<std::size_t>(i)].key].push_back(i);
    }
    std::vector<int> match(current_.size(), -1);
    for (std::size_t i = 0; i < current_.size(); ++i) {
        auto it = waiting.find(current_[i].key);
        if (it != waiting.end() && !it->second.empty()) {
            match[i] = it->second.back();
            it->second.pop_back();
        }
    }
    // Of the matched shapes, the longest run whose order is kept stays; the others moved in the
    // drawing order, so they may cover or be covered differently. Patience sorting: O(n log n).
    std::vector<int> tails;  // indices into current_
    std::vector<int> before(current_.size(), -1);
    for (std::size_t i = 0; i < current_.size(); ++i) {
        if (match[i] < 0) {
            continue;
        }
        auto at = std::lower_bound(tails.begin(), tails.end(), match[i],
                                   [&](int t, int m) { return match[static_cast<std::size_t>(t)] < m; });
        if (at != tails.begin()) {
            before[i] = *(at - 1);
        }
        if (at == tails.end()) {
            tails.push_back(static_cast<int>(i));
        } else {
            *at = static_cast<int>(i);
        }
    }
    std::vector<bool> kept(current_.size(), false);
    std::vector<bool> previousKept(previous_.size(), false);
    for (int i = tails.empty() ? -1 : tails.back(); i >= 0; i = before[static_cast<std::size_t>(i)]) {
        kept[static_cast<std::size_t>(i)] = true;
        previousKept[static_cast<std::size_t>(match[static_cast<std::size_t>(i)])] = true;
    }
    for (std::size_t i = 0; i < current_.size(); ++i) {
        if (!kept[i]) {
            damage_.push_back(current_[i].bounds);
        }
    }
    for (std::size_t i = 0; i < previous_.size(); ++i) {
        if (!previousKept[i]) {
            damage_.push_back(previous_[i].bounds);
        }
    }
    Merge();
    return damage_;
}

void FrameDamage::Merge() {
    // Two boxes become one when the one around both costs little more than the two.
    bool merged = damage_.size() <= kMostBoxes * kMostBoxes;
    while (merged) {
        merged = false;
        for (std::size_t i = 0; i < damage_.size() && !merged; ++i) {
            for (std::size_t j = i + 1; j < damage_.size(); ++j) {
                const Box u = Union(damage_[i], damage_[j]);
                if (u.area() * 4 <= (damage_[i].area() + damage_[j].area()) * 5) {
                    damage_[i] = u;
                    damage_.erase(damage_.begin() + static_cast<std::ptrdiff_t>(j));
                    merged = true;
                    break;
                }
            }
        }
    }
    if (damage_.size() > kMostBoxes) {
        Box all = damage_.front();
        for (const Box& b : damage_) {
            all = Union(all, b);
        }
        damage_ = {all};
    }
}

}  // namespace tessel
