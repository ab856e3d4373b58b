#pragma once

#include "engine/core/Object.h"
#include "engine/core/Ref.h"
#include "frame/VareBehavior.h"

// Shows the notice object from the frame on which the game first finds it cannot save the
// player's progress (a SaveProblem is reported), also when that happens in the middle of a match.
class SaveNotice : public VareBehavior {
public:
    // Hidden while saving works.
    tessel::Ref<tessel::Object> notice;

    void Start() override;
    void Update() override;
};
