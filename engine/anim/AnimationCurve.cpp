/*
 * Keeps the keys sorted by time as they are inserted, one for each moment, so that evaluation can
 * find the two keys around a time by binary search and blend between them or hold the earlier one.
 */
#include "engine/anim/AnimationCurve.h"

#include <algorithm>

namespace tessel {

AnimationCurve::AnimationCurve(std::initializer_list<Keyframe> keys, CurveInterpolation interpolation_)
    : interpolation(interpolation_) {
    for (const Keyframe& k : keys) {
        AddKey(k.time, k.value);
    }
}

void AnimationCurve::AddKey(float time, float value) {
    auto it = std::lower_bound(keys_.begin(), keys_.end(), time,
                               [](const Keyframe& k, float t) { return k.time < t; });
    if (it != keys_.end() && it->time == time) {
        it->value = value;
        return;
    }
    keys_.insert(it, Keyframe{time, value});
}

float AnimationCurve::duration() const {
    return keys_.empty() ? 0.0f : keys_.back().time;
}

float AnimationCurve::Evaluate(float time) const {
    if (keys_.empty()) {
        return 0.0f;
    }
    if (time <= keys_.front().time) {
        return keys_.front().value;
    }
    if (time >= keys_.back().time) {
        return keys_.back().value;
    }
    // The early returns have dealt with times at or beyond either end, so next is a real key with
    // another before it. With keys of 10 at 1 s and 20 at 3 s, time 1.5 gives f = 0.25 and the
    // value 12.5.
    auto next = std::upper_bound(keys_.begin(), keys_.end(), time,
                                 [](float t, const Keyframe& k) { return t < k.time; });
    auto prev = next - 1;
    if (interpolation == CurveInterpolation::Constant) {
        return prev->value;
    }
    float span = next->time - prev->time;
    float f = span > 0 ? (time - prev->time) / span : 1.0f;
    return prev->value + (next->value - prev->value) * f;
}

}  // namespace tessel
