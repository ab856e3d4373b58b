#pragma once

#include "engine/core/Behaviour.h"

// Switches vertical synchronisation off and aims the frame rate at the display's refresh rate.
class LockRemover : public tessel::Behaviour {
public:
    // Logs "SETTINGS APPLIED".
    void Awake() override;
};
