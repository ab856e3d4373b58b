#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/RectTransform.h"
#include "engine/core/Ref.h"

// A width and height set on the scene object, beside its own UI rectangle.
class Size2D : public tessel::Behaviour {
public:
    float width = 0.0f;
    float height = 0.0f;
    tessel::Ref<tessel::RectTransform> rectTransform;  // taken when created

    void Awake() override;
};
