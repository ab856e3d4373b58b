#pragma once

#include "engine/core/Behaviour.h"

// Run-time values of the application.
class Variables : public tessel::Behaviour {
public:
    bool vibrationEnabled = true;

    // Desktop players and editors (Windows, macOS) cannot vibrate: switches vibration off there.
    void Start() override;
};
