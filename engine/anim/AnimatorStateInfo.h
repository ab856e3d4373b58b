#pragma once

#include <string>

#include "engine/anim/AnimatorState.h"

namespace tessel {

// Where an animator is in its current state.
struct AnimatorStateInfo {
    std::string name;             // empty when the animator is in no state
    float length = 0.0f;          // seconds at speed 1
    float normalizedTime = 0.0f;  // elapsed state time over length: 1 at the end, beyond 1 in later loops
    float speed = 1.0f;
    AnimationWrapMode wrap = AnimationWrapMode::Once;

    bool IsName(const std::string& stateName) const { return name == stateName; }
};

}  // namespace tessel
