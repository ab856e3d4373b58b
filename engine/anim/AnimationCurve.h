#pragma once

#include <initializer_list>
#include <vector>

#include "engine/anim/Keyframe.h"

namespace tessel {

enum class CurveInterpolation {
    Linear,    // straight lines between neighbouring keys
    Constant,  // each key's value holds until the next key
};

// A value over time given by keys. Before the first key it has the first key's value, after the
// last the last's.
class AnimationCurve {
public:
    AnimationCurve() = default;
    AnimationCurve(std::initializer_list<Keyframe> keys,
                   CurveInterpolation interpolation = CurveInterpolation::Linear);

    CurveInterpolation interpolation = CurveInterpolation::Linear;

    // Adds a key, keeping the keys in time order; a key at the same time as an existing one replaces it.
    void AddKey(float time, float value);
    const std::vector<Keyframe>& keys() const { return keys_; }
    // The time of the last key; 0 without keys.
    float duration() const;
    // The value at the time; 0 without keys.
    float Evaluate(float time) const;

private:
    std::vector<Keyframe> keys_;
};

}  // namespace tessel
