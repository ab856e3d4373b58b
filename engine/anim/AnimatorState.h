#pragma once

#include <memory>
#include <string>

#include "engine/anim/AnimationClip.h"

namespace tessel {

enum class AnimationWrapMode {
    Once,  // plays to the clip's end and holds its last values
    Loop,  // starts over at the end
};

// A named state of an animator controller: the clip it plays and how.
struct AnimatorState {
    std::string name;
    std::shared_ptr<AnimationClip> clip;  // may be empty: a state that drives nothing at all
    float speed = 1.0f;
    AnimationWrapMode wrap = AnimationWrapMode::Once;
    // While this state plays, properties that other states of the controller drive but this one
    // does not are held at their recorded default values.
    bool writeDefaults = true;

    // Seconds the state lasts at speed 1: its clip's length, 0 without a clip.
    float length() const { return clip ? clip->Length() : 0.0f; }
};

}  // namespace tessel
