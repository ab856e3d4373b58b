#pragma once

#include "engine/core/Behaviour.h"

// Destroys its whole object timeToLive seconds of game time after its first frame.
class DestroyMe : public tessel::Behaviour {
public:
    float timeToLive = 5.0f;

    void Start() override;
};
