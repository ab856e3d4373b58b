#pragma once

#include <any>
#include <memory>
#include <vector>

#include "animation/Request.h"
#include "engine/core/Behaviour.h"

namespace Easing {

// Steps every running easing once a frame. One manager exists at a time, on a persistent object
// made by the first registration; the running easings are static and outlive the manager.
class EasingManager : public tessel::Behaviour {
public:
    static tessel::Ref<EasingManager> Instance;
    // Running easings in registration order.
    static std::vector<std::unique_ptr<Request>> Requests;
    // Easings that finished during the current frame step, in the order they finished.
    static std::vector<Request*> Obsoletes;

    // Creates the manager object "EasingManager Instance" when there is no live manager.
    static void Activate();
    // The curve's value at normalised time t; unknown curves log an error and give 1.
    static float GetY(float t, Curve curve);
    // Starts easing one property of the first set target (placement, light, audio player, image,
    // label, group) from its current value to the target value over time seconds after delay seconds;
    // callBack(parameter) runs when it has finished. A negative time logs an error and registers
    // nothing; a time of 0 finishes at the next frame step.
    static void Register(tessel::Ref<tessel::Transform> placement, tessel::Ref<tessel::Light> light,
                         tessel::Ref<tessel::AudioSource> audio, tessel::Ref<tessel::Image> image,
                         tessel::Ref<tessel::Text> text, tessel::Ref<tessel::CanvasGroup> group,
                         Easing::PlacementProperty placementProperty, Easing::LightProperty lightProperty,
                         Easing::AudioProperty audioProperty, Curve curve, tessel::Vector3 vector3,
                         tessel::Color color, float value, float time, float delay, EasingCallBack callBack,
                         std::any parameter);
    // One frame step over every running easing, dt seconds after the previous one.
    static void Step(float dt);
    // Drops every running easing and pooled record without calling back: a fresh start for a new
    // engine run.
    static void Clear();

    void Update() override;

private:
    static void ReadOrigin(Request& request);
    static void Write(Request& request, float y);
    static void Advance(Request& request, float dt);
    static void MarkObsolete(Request& request);
};

}  // namespace Easing
