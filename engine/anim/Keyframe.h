#pragma once

namespace tessel {

// A value at a moment of a clip, in seconds from its start.
struct Keyframe {
    float time = 0.0f;
    float value = 0.0f;

    bool operator==(const Keyframe&) const = default;
};

}  // namespace tessel
