#pragma once

#include "engine/core/Behaviour.h"

// Puts its object back at the local origin: at once and 0.5 s after its first frame, and 0.5 s
// after every enabling.
class SliderFixer : public tessel::Behaviour {
public:
    void Start() override;
    void OnEnable() override;

private:
    void ResetPosition();
};
