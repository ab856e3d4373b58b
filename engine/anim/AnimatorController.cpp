/*
 * Keeps the states in a vector searched by name from the front; the first one added becomes the
 * default if none is set.
 */
#include "engine/anim/AnimatorController.h"

namespace tessel {

// The reference returned points into the vector, so adding another state can invalidate it.
AnimatorState& AnimatorController::AddState(const std::string& stateName, std::shared_ptr<AnimationClip> clip,
                                            AnimationWrapMode wrap, float speed) {
    if (defaultState.empty()) {
        defaultState = stateName;
    }
    for (auto& s : states) {
        if (s.name == stateName) {
            // Replacing builds a whole new state, which sets writeDefaults back to true.
            s = AnimatorState{stateName, std::move(clip), speed, wrap};
            return s;
        }
    }
    states.push_back(AnimatorState{stateName, std::move(clip), speed, wrap});
    return states.back();
}

const AnimatorState* AnimatorController::FindState(const std::string& stateName) const {
    for (const auto& s : states) {
        if (s.name == stateName) {
            return &s;
        }
    }
    return nullptr;
}

}  // namespace tessel
