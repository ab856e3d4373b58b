#pragma once

#include <any>
#include <vector>

#include "animation/Activable.h"
#include "animation/AudioProperty.h"
#include "animation/ComponentRestriction.h"
#include "animation/Curve.h"
#include "animation/LightProperty.h"
#include "animation/PlacementProperty.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Color.h"
#include "engine/core/Ref.h"
#include "engine/core/Vector3.h"

namespace Easing {

// Eases a target component placed on the scene when enabled, then plays the next easings and
// activates an Activable: chains and loops of easings built as scene data.
class AutomatedEasing : public tessel::Behaviour {
public:
    ComponentRestriction Restriction = ComponentRestriction::Placement;
    tessel::Ref<tessel::Component> Target;
    Easing::Curve Curve = Easing::Curve::Direct;
    float Time = 1.0f;
    float Delay = 0.0f;
    std::vector<tessel::Ref<AutomatedEasing>> Nexts;
    tessel::Ref<Activable> AdditionnalCallBack;
    bool PlayOnEnable = true;
    Easing::PlacementProperty PlacementProperty = Easing::PlacementProperty::LocalPosition;
    Easing::LightProperty LightProperty = Easing::LightProperty::Intensity;
    Easing::AudioProperty AudioProperty = Easing::AudioProperty::Volume;
    tessel::Vector3 Vector3;
    float Float = 0.0f;
    tessel::Color Color{0, 0, 0, 0};

    // Starts one easing of Target, chosen by its exact type; other types log an error.
    void Play();
    // Called when the easing has finished: plays every live entry of Nexts, then activates
    // AdditionnalCallBack.
    void CallBack(const std::any& data);

    void OnEnable() override;

private:
    static void RunChain(const std::vector<tessel::Ref<AutomatedEasing>>& nexts,
                         const tessel::Ref<Activable>& then);
};

}  // namespace Easing
