/*
 * Turns a call for one kind of target into the long argument list of EasingManager::Register. Each
 * call ends there with one target slot set and the other five null, since Register takes the first
 * target that is set. The goal goes into the vector, colour or number slot that suits the target,
 * and the remaining slots get fixed fillers. No state is kept here: a registered easing advances
 * with the manager's frame steps.
 */
#include "animation/Extensions.h"

#include "animation/EasingManager.h"

namespace Easing {

namespace {

// What a shortcut passes for the values its kind of target does not use.
constexpr tessel::Color UnusedColor{0, 0, 0, 1};

}  // namespace

void Extensions::Easing(tessel::Transform& placement, Easing::PlacementProperty property, Curve curve,
                        tessel::Vector3 value, float time, float delay, EasingCallBack callBack,
                        std::any parameter) {
    EasingManager::Register(&placement, nullptr, nullptr, nullptr, nullptr, nullptr, property,
                            LightProperty::Angle, AudioProperty::Pitch, curve, value, UnusedColor, 0.0f, time,
                            delay, std::move(callBack), std::move(parameter));
}

void Extensions::Easing(tessel::RectTransform& placement, Easing::PlacementProperty property, Curve curve,
                        tessel::Vector3 value, float time, float delay, EasingCallBack callBack,
                        std::any parameter) {
    // The cast picks the Transform overload; without it the call would match this overload again
    // and recurse without end. The same object is eased either way.
    Easing(static_cast<tessel::Transform&>(placement), property, curve, value, time, delay,
           std::move(callBack), std::move(parameter));
}

void Extensions::Easing(tessel::Light& light, Easing::LightProperty property, Curve curve,
                        tessel::Vector3 value, float time, float delay, EasingCallBack callBack,
                        std::any parameter) {
    // The three values are the colour a light is eased to; left at the unused opaque black, the
    // given values would be ignored and every light would fade to black.
    const tessel::Color color(value.x, value.y, value.z, 1.0f);
    // The values go in twice, as vector and as colour, while the number slot stays 0. A value of
    // (1, 0.5, 0) therefore eases Color to (1, 0.5, 0, 1).
    EasingManager::Register(nullptr, &light, nullptr, nullptr, nullptr, nullptr,
                            PlacementProperty::LocalPosition, property, AudioProperty::Pitch, curve, value,
                            color, 0.0f, time, delay, std::move(callBack), std::move(parameter));
}

void Extensions::Easing(tessel::Light& light, Easing::LightProperty property, Curve curve, float value,
                        float time, float delay, EasingCallBack callBack, std::any parameter) {
    // The number slot carries the goal, so 2.5 with Range eases the range to 2.5.
    EasingManager::Register(nullptr, &light, nullptr, nullptr, nullptr, nullptr,
                            PlacementProperty::LocalPosition, property, AudioProperty::Pitch, curve, {},
                            UnusedColor, value, time, delay, std::move(callBack), std::move(parameter));
}

void Extensions::Easing(tessel::AudioSource& audio, Easing::AudioProperty property, Curve curve, float value,
                        float time, float delay, EasingCallBack callBack, std::any parameter) {
    // The goal is handed on as given; no range limit is applied here.
    EasingManager::Register(nullptr, nullptr, &audio, nullptr, nullptr, nullptr,
                            PlacementProperty::LocalPosition, LightProperty::Angle, property, curve, {},
                            UnusedColor, value, time, delay, std::move(callBack), std::move(parameter));
}

void Extensions::Easing(tessel::Text& text, Curve curve, tessel::Color value, float time, float delay,
                        EasingCallBack callBack, std::any parameter) {
    // A label needs no property argument, as its colour is the one thing eased. The goal's alpha
    // is handed over too.
    EasingManager::Register(nullptr, nullptr, nullptr, nullptr, &text, nullptr,
                            PlacementProperty::LocalPosition, LightProperty::Angle, AudioProperty::Pitch,
                            curve, {}, value, 0.0f, time, delay, std::move(callBack), std::move(parameter));
}

void Extensions::Easing(tessel::Image& image, Curve curve, tessel::Color value, float time, float delay,
                        EasingCallBack callBack, std::any parameter) {
    EasingManager::Register(nullptr, nullptr, nullptr, &image, nullptr, nullptr,
                            PlacementProperty::LocalPosition, LightProperty::Angle, AudioProperty::Pitch,
                            curve, {}, value, 0.0f, time, delay, std::move(callBack), std::move(parameter));
}

void Extensions::Easing(tessel::CanvasGroup& group, Curve curve, float value, float time, float delay,
                        EasingCallBack callBack, std::any parameter) {
    // The opacity goal uses the number slot, unlike an image or label, whose opacity is part of a
    // colour.
    EasingManager::Register(nullptr, nullptr, nullptr, nullptr, nullptr, &group,
                            PlacementProperty::LocalPosition, LightProperty::Angle, AudioProperty::Pitch,
                            curve, {}, UnusedColor, value, time, delay, std::move(callBack),
                            std::move(parameter));
}

}  // namespace Easing
