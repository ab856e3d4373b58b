#pragma once

#include <string>
#include <utility>
#include <vector>

#include "engine/anim/AnimationTrack.h"
#include "engine/core/Color.h"
#include "engine/core/Vector2.h"
#include "engine/core/Vector3.h"
#include "engine/scene/Asset.h"

namespace tessel {

// Keyframed tracks played together. Properties move in straight lines between keys; the active flag
// steps.
class AnimationClip : public Asset {
public:
    // Seconds; 0 means up to the clip's last key.
    float length = 0.0f;
    std::vector<AnimationTrack> tracks;

    // The clip's length in seconds: `length` when set, else the time of its last key.
    float Length() const;

    // Sets the curve of one channel, replacing the track already there. Curves of the active flag
    // always step.
    void SetCurve(const std::string& path, AnimatedProperty property, int channel, AnimationCurve curve);
    // The track of that channel, or nullptr.
    const AnimationTrack* FindTrack(const std::string& path, AnimatedProperty property, int channel) const;

    // Shortcuts that key every channel of a property at once.
    void AddLocalScale(const std::string& path, const std::vector<std::pair<float, Vector3>>& keys);
    void AddLocalPosition(const std::string& path, const std::vector<std::pair<float, Vector3>>& keys);
    void AddLocalEulerAngles(const std::string& path, const std::vector<std::pair<float, Vector3>>& keys);
    void AddAnchoredPosition(const std::string& path, const std::vector<std::pair<float, Vector2>>& keys);
    void AddSizeDelta(const std::string& path, const std::vector<std::pair<float, Vector2>>& keys);
    void AddCanvasGroupAlpha(const std::string& path, const std::vector<std::pair<float, float>>& keys);
    void AddImageColor(const std::string& path, const std::vector<std::pair<float, Color>>& keys);
    void AddTextColor(const std::string& path, const std::vector<std::pair<float, Color>>& keys);
    void AddActive(const std::string& path, const std::vector<std::pair<float, bool>>& keys);
};

}  // namespace tessel
