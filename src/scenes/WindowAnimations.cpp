/*
 * Builds the animator controllers for windows and for the achievement banner, and registers both
 * under resource paths. Clip() turns short key lists into a clip of scale and opacity, and Slide()
 * builds on it to move the window vertically instead. Keys are pairs of a time in seconds and a
 * value. The controllers give each clip the same name as its state.
 */
#include "scenes/WindowAnimations.h"

#include <string>
#include <utility>
#include <vector>

#include "engine/anim/AnimationClip.h"
#include "engine/anim/AnimationCurve.h"
#include "engine/scene/Resources.h"

namespace {

using tessel::AnimatedProperty;
using tessel::AnimationClip;
using tessel::AnimationCurve;
using tessel::Vector3;

using ScaleKeys = std::vector<std::pair<float, Vector3>>;
using AlphaKeys = std::vector<std::pair<float, float>>;

// An empty scale list adds no scale curve at all, so the clip leaves the object's size alone.
// Opacity is added in every case, which is why the animated object needs a CanvasGroup.
std::shared_ptr<AnimationClip> Clip(const std::string& name, const ScaleKeys& scale, const AlphaKeys& alpha) {
    auto clip = std::make_shared<AnimationClip>();
    clip->name = name;
    if (!scale.empty()) {
        clip->AddLocalScale("", scale);
    }
    clip->AddCanvasGroupAlpha("", alpha);
    return clip;
}

// Windows are flat, so z stays at 1.
Vector3 Uniform(float s) {
    return {s, s, 1.0f};
}

// The slide moves only y, so a window placed off-centre horizontally keeps its x.
std::shared_ptr<AnimationClip> Slide(const std::string& name, AnimationCurve y, const AlphaKeys& alpha) {
    auto clip = Clip(name, {}, alpha);
    // Component 1 of the anchored position is y; x, component 0, gets no curve.
    clip->SetCurve("", AnimatedProperty::AnchoredPosition, 1, std::move(y));
    return clip;
}

}  // namespace

std::shared_ptr<tessel::AnimatorController> MakeWindowController() {
    auto controller = std::make_shared<tessel::AnimatorController>();
    controller->name = "Window";
    controller->AddState("Idle", nullptr);
    // Full-screen windows grow a little past their size and settle; they shrink away on hiding.
    controller->AddState(
        "WindowFullscreenShow",
        Clip("WindowFullscreenShow", {{0.0f, Uniform(0.9f)}, {0.25f, Uniform(1.02f)}, {0.35f, Uniform(1)}},
             {{0.0f, 0.0f}, {0.2f, 1.0f}}));
    // Starts at size 1 and opacity 1, where the show clip ends, so there is no jump between the
    // two. Shrinking and fading end together at 0.3 s, by which time the window is invisible.
    controller->AddState("WindowFullscreenHide",
                         Clip("WindowFullscreenHide", {{0.0f, Uniform(1)}, {0.3f, Uniform(0.9f)}},
                              {{0.0f, 1.0f}, {0.3f, 0.0f}}));
    // The alternative window slides up from below the screen and back down.
    controller->AddState(
        "WindowAlterShow",
        Slide("WindowAlterShow", AnimationCurve{{0.0f, -1080.0f}, {0.3f, 30.0f}, {0.4f, 0.0f}},
              {{0.0f, 0.0f}, {0.15f, 1.0f}}));
    // Rises by 40 first, as if drawing breath, then drops 1080 below its place by 0.3 s. The
    // window stays opaque until 0.2 s, so the slide is seen before the fade.
    controller->AddState(
        "WindowAlterHide",
        Slide("WindowAlterHide", AnimationCurve{{0.0f, 0.0f}, {0.08f, 40.0f}, {0.3f, -1080.0f}},
              {{0.0f, 1.0f}, {0.2f, 1.0f}, {0.3f, 0.0f}}));
    // Small windows pop from half their size with an overshoot.
    controller->AddState(
        "WindowSmallShow",
        Clip("WindowSmallShow", {{0.0f, Uniform(0.5f)}, {0.2f, Uniform(1.08f)}, {0.3f, Uniform(1)}},
             {{0.0f, 0.0f}, {0.15f, 1.0f}}));
    // Swells to 1.05 at full opacity for 0.08 s, then shrinks to half size and fades over the same
    // remaining 0.17 s.
    controller->AddState(
        "WindowSmallHide",
        Clip("WindowSmallHide", {{0.0f, Uniform(1)}, {0.08f, Uniform(1.05f)}, {0.25f, Uniform(0.5f)}},
             {{0.0f, 1.0f}, {0.08f, 1.0f}, {0.25f, 0.0f}}));
    // Centred full-screen windows settle from slightly larger, as if coming towards the player.
    controller->AddState("WindowFullscreenShowCenter",
                         Clip("WindowFullscreenShowCenter", {{0.0f, Uniform(1.15f)}, {0.35f, Uniform(1)}},
                              {{0.0f, 0.0f}, {0.25f, 1.0f}}));
    // Leaves by growing back to 1.15, the size the matching show clip starts from.
    controller->AddState("WindowFullscreenHideCenter",
                         Clip("WindowFullscreenHideCenter", {{0.0f, Uniform(1)}, {0.3f, Uniform(1.15f)}},
                              {{0.0f, 1.0f}, {0.3f, 0.0f}}));
    // Both fades pass no scale keys, so they suit a window whose size must not change.
    controller->AddState("WindowFadeIn", Clip("WindowFadeIn", {}, {{0.0f, 0.0f}, {0.25f, 1.0f}}));
    controller->AddState("WindowFadeOut", Clip("WindowFadeOut", {}, {{0.0f, 1.0f}, {0.25f, 0.0f}}));
    return controller;
}

std::shared_ptr<tessel::AnimatorController> MakeAchievementController() {
    auto controller = std::make_shared<tessel::AnimatorController>();
    controller->name = "Achievement";
    // A single key holds opacity at 0. A state without a clip, such as the windows' "Idle", would
    // drive nothing and leave the banner's opacity as it was.
    controller->AddState("Hidden", Clip("Hidden", {}, {{0.0f, 0.0f}}));
    // The banner is fully opaque from 0.12 s to 0.8 s. The fade begins at 0.8 s, just before the
    // shrink from 1 to 0.9 starts at 0.85 s, and both end at 1 s.
    controller->AddState("AchievementAni", Clip("AchievementAni",
                                                {{0.0f, Uniform(0.6f)},
                                                 {0.15f, Uniform(1.08f)},
                                                 {0.25f, Uniform(1)},
                                                 {0.85f, Uniform(1)},
                                                 {1.0f, Uniform(0.9f)}},
                                                {{0.0f, 0.0f}, {0.12f, 1.0f}, {0.8f, 1.0f}, {1.0f, 0.0f}}));
    return controller;
}

void RegisterWindowAnimations() {
    tessel::Resources::Register("Windows/Window", MakeWindowController());
    tessel::Resources::Register("Windows/Achievement", MakeAchievementController());
}
