#pragma once

#include <string>

#include "engine/anim/AnimatedProperty.h"
#include "engine/anim/AnimationCurve.h"

namespace tessel {

// One channel of one property on one object, driven by a curve. The path names the object from the
// animator's object: empty for the object itself, else child names separated by '/' ("Panel/Title").
struct AnimationTrack {
    std::string path;
    AnimatedProperty property = AnimatedProperty::LocalScale;
    int channel = 0;
    AnimationCurve curve;
};

}  // namespace tessel
