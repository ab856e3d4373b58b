/*
 * Stores an animation as tracks, one curve per combination of path, property and channel, and
 * turns keys of whole vectors, colours or flags into such curves. The typed Add methods split each
 * key's value into channels and hand one curve per channel to SetCurve, which replaces a matching
 * track or appends a new one. Adding the same property to the same path again therefore replaces
 * the earlier keys and does not merge with them.
 */
#include "engine/anim/AnimationClip.h"

#include <algorithm>
#include <array>

namespace tessel {

namespace {

// Each key gives one entry at the same time in all N curves: a position key of (10, 20, 0) at time
// 1 puts 10, 20 and 0 there in channels 0, 1 and 2. N must equal the property's channel count.
// With no keys, N empty curves are still set and displace the existing ones.
template <std::size_t N, typename T, typename Split>
void AddChannels(AnimationClip& clip, const std::string& path, AnimatedProperty property,
                 const std::vector<std::pair<float, T>>& keys, Split split) {
    std::array<AnimationCurve, N> curves;
    for (const auto& [time, value] : keys) {
        std::array<float, N> parts = split(value);
        for (std::size_t i = 0; i < N; ++i) {
            curves[i].AddKey(time, parts[i]);
        }
    }
    for (std::size_t i = 0; i < N; ++i) {
        clip.SetCurve(path, property, static_cast<int>(i), std::move(curves[i]));
    }
}

std::array<float, 3> Split3(Vector3 v) {
    return {v.x, v.y, v.z};
}

std::array<float, 2> Split2(Vector2 v) {
    return {v.x, v.y};
}

std::array<float, 4> SplitColor(Color c) {
    return {c.r, c.g, c.b, c.a};
}

}  // namespace

float AnimationClip::Length() const {
    // A positive length wins over the curves; otherwise the longest curve decides, so durations of
    // 0.5 and 2 give 2, and a clip without tracks gives 0.
    if (length > 0.0f) {
        return length;
    }
    float last = 0.0f;
    for (const auto& t : tracks) {
        last = std::max(last, t.curve.duration());
    }
    return last;
}

void AnimationClip::SetCurve(const std::string& path, AnimatedProperty property, int channel,
                             AnimationCurve curve) {
    // An on/off flag cannot be blended, so whatever interpolation the caller chose is overridden.
    if (property == AnimatedProperty::Active) {
        curve.interpolation = CurveInterpolation::Constant;
    }
    for (auto& t : tracks) {
        if (t.path == path && t.property == property && t.channel == channel) {
            t.curve = std::move(curve);
            return;
        }
    }
    tracks.push_back({path, property, channel, std::move(curve)});
}

// The result points into the clip itself, so it should be used only until the tracks next change.
const AnimationTrack* AnimationClip::FindTrack(const std::string& path, AnimatedProperty property,
                                               int channel) const {
    for (const auto& t : tracks) {
        if (t.path == path && t.property == property && t.channel == channel) {
            return &t;
        }
    }
    return nullptr;
}

void AnimationClip::AddLocalScale(const std::string& path,
                                  const std::vector<std::pair<float, Vector3>>& keys) {
    AddChannels<3>(*this, path, AnimatedProperty::LocalScale, keys, Split3);
}

void AnimationClip::AddLocalPosition(const std::string& path,
                                     const std::vector<std::pair<float, Vector3>>& keys) {
    AddChannels<3>(*this, path, AnimatedProperty::LocalPosition, keys, Split3);
}

void AnimationClip::AddLocalEulerAngles(const std::string& path,
                                        const std::vector<std::pair<float, Vector3>>& keys) {
    AddChannels<3>(*this, path, AnimatedProperty::LocalEulerAngles, keys, Split3);
}

void AnimationClip::AddAnchoredPosition(const std::string& path,
                                        const std::vector<std::pair<float, Vector2>>& keys) {
    AddChannels<2>(*this, path, AnimatedProperty::AnchoredPosition, keys, Split2);
}

void AnimationClip::AddSizeDelta(const std::string& path,
                                 const std::vector<std::pair<float, Vector2>>& keys) {
    AddChannels<2>(*this, path, AnimatedProperty::SizeDelta, keys, Split2);
}

void AnimationClip::AddCanvasGroupAlpha(const std::string& path,
                                        const std::vector<std::pair<float, float>>& keys) {
    AddChannels<1>(*this, path, AnimatedProperty::CanvasGroupAlpha, keys,
                   [](float v) { return std::array{v}; });
}

void AnimationClip::AddImageColor(const std::string& path, const std::vector<std::pair<float, Color>>& keys) {
    // Alpha is channel 3, so a later SetCurve on that channel can replace the fade and leave the
    // colours.
    AddChannels<4>(*this, path, AnimatedProperty::ImageColor, keys, SplitColor);
}

void AnimationClip::AddTextColor(const std::string& path, const std::vector<std::pair<float, Color>>& keys) {
    AddChannels<4>(*this, path, AnimatedProperty::TextColor, keys, SplitColor);
}

void AnimationClip::AddActive(const std::string& path, const std::vector<std::pair<float, bool>>& keys) {
    AnimationCurve curve;
    curve.interpolation = CurveInterpolation::Constant;
    for (const auto& [time, on] : keys) {
        // Stored as 1 and 0, on either side of the 0.5 from which the property counts as on.
        curve.AddKey(time, on ? 1.0f : 0.0f);
    }
    SetCurve(path, AnimatedProperty::Active, 0, std::move(curve));
}

}  // namespace tessel
