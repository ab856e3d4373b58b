#pragma once

#include "engine/core/Behaviour.h"

// Keeps its (root) object and the object's children alive across scene loads and unloads.
class DoNotDestroy : public tessel::Behaviour {
public:
    void Awake() override;
};
