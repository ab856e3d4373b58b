#pragma once

#include <any>

#include "animation/AudioProperty.h"
#include "animation/Curve.h"
#include "animation/LightProperty.h"
#include "animation/PlacementProperty.h"
#include "animation/Request.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/RectTransform.h"
#include "engine/core/Transform.h"
#include "engine/core/Vector3.h"
#include "engine/render/Light.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

namespace Easing {

// Shortcuts that start one easing of one kind of target with only the values that kind needs.
// Each eases from the target's current value; callBack(parameter) runs when it has finished.
class Extensions {
public:
    static void Easing(tessel::Transform& placement, Easing::PlacementProperty property, Curve curve,
                       tessel::Vector3 value, float time, float delay = 0.0f, EasingCallBack callBack = {},
                       std::any parameter = {});
    static void Easing(tessel::RectTransform& placement, Easing::PlacementProperty property, Curve curve,
                       tessel::Vector3 value, float time, float delay = 0.0f, EasingCallBack callBack = {},
                       std::any parameter = {});
    // Eases the light's property towards a value given as three numbers: for Color they are the
    // target's red, green and blue (opaque); the scalar properties go to 0.
    static void Easing(tessel::Light& light, Easing::LightProperty property, Curve curve,
                       tessel::Vector3 value, float time, float delay = 0.0f, EasingCallBack callBack = {},
                       std::any parameter = {});
    // Eases the light's intensity, range or spot angle (Color goes to opaque black).
    static void Easing(tessel::Light& light, Easing::LightProperty property, Curve curve, float value,
                       float time, float delay = 0.0f, EasingCallBack callBack = {}, std::any parameter = {});
    static void Easing(tessel::AudioSource& audio, Easing::AudioProperty property, Curve curve, float value,
                       float time, float delay = 0.0f, EasingCallBack callBack = {}, std::any parameter = {});
    // Eases the label's colour.
    static void Easing(tessel::Text& text, Curve curve, tessel::Color value, float time, float delay = 0.0f,
                       EasingCallBack callBack = {}, std::any parameter = {});
    // Eases the image's colour.
    static void Easing(tessel::Image& image, Curve curve, tessel::Color value, float time, float delay = 0.0f,
                       EasingCallBack callBack = {}, std::any parameter = {});
    // Eases the group's shared opacity.
    static void Easing(tessel::CanvasGroup& group, Curve curve, float value, float time, float delay = 0.0f,
                       EasingCallBack callBack = {}, std::any parameter = {});
};

}  // namespace Easing
