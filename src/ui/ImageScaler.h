#pragma once

#include "engine/core/Behaviour.h"

// Scales its own image to cover the screen canvas ("GUI Layer", else the first canvas) on its
// first frame.
class ImageScaler : public tessel::Behaviour {
public:
    void Start() override;
};
