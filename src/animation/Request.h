#pragma once

#include <any>
#include <functional>
#include <memory>
#include <vector>

#include "animation/AudioProperty.h"
#include "animation/Curve.h"
#include "animation/LightProperty.h"
#include "animation/PlacementProperty.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Color.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"
#include "engine/core/Vector3.h"
#include "engine/render/Light.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

namespace Easing {

// Called once when an easing has finished, with the parameter given at registration.
using EasingCallBack = std::function<void(const std::any&)>;

// One running easing. Records are pooled: a record is either running (held by the manager) or in
// Stack, and every registration overwrites all of its input fields.
class Request {
public:
    tessel::Ref<tessel::Transform> Placement;
    tessel::Ref<tessel::Light> Light;
    tessel::Ref<tessel::AudioSource> Audio;
    tessel::Ref<tessel::Image> Image;
    tessel::Ref<tessel::Text> Text;
    tessel::Ref<tessel::CanvasGroup> Group;
    Easing::PlacementProperty PlacementProperty = Easing::PlacementProperty::LocalPosition;
    Easing::LightProperty LightProperty = Easing::LightProperty::Intensity;
    Easing::AudioProperty AudioProperty = Easing::AudioProperty::Volume;
    Easing::Curve Curve = Easing::Curve::Direct;
    tessel::Color Color;
    tessel::Vector3 Vector3;
    float Float = 0.0f;
    EasingCallBack CallBack;
    std::any Parameter;
    float Time = 0.0f;
    float Delay = 0.0f;
    float TimeSpent = 0.0f;
    tessel::Color OriginColor;
    tessel::Color DeltaColor;
    tessel::Vector3 OriginVector3;
    tessel::Vector3 DeltaVector3;
    float OriginFloat = 0.0f;
    float DeltaFloat = 0.0f;

    // Free records, last in first out; never shrinks.
    static std::vector<std::unique_ptr<Request>> Stack;

    // The top of the pool, or a new record when the pool is empty. Fields are not reset.
    static std::unique_ptr<Request> New();
    static void Return(std::unique_ptr<Request> request);
};

}  // namespace Easing
