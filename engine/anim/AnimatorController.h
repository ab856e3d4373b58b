#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/anim/AnimatorState.h"
#include "engine/scene/Asset.h"

namespace tessel {

// The named states an animator can play, shared by every animator that uses it (a resource).
class AnimatorController : public Asset {
public:
    std::vector<AnimatorState> states;
    // The state an animator enters when it starts or is rebound; the first state added unless set.
    std::string defaultState;

    // Adds (or replaces) a state and returns it.
    AnimatorState& AddState(const std::string& stateName, std::shared_ptr<AnimationClip> clip,
                            AnimationWrapMode wrap = AnimationWrapMode::Once, float speed = 1.0f);
    // The state with the name, or nullptr.
    const AnimatorState* FindState(const std::string& stateName) const;
};

}  // namespace tessel
