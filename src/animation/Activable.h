#pragma once

#include "engine/core/Behaviour.h"

namespace Easing {

// A scene component that reacts to the end of an easing chain (AutomatedEasing).
class Activable : public tessel::Behaviour {
public:
    virtual void Activate() = 0;
};

}  // namespace Easing
