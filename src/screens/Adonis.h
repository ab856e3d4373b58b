#pragma once

#include "engine/core/Routine.h"
#include "frame/VareBehavior.h"

// Carried by a scene that resets the player's progress when it opens: 2 s after its first frame
// every declared variable of the metrics store gets its declared number and text back, the profile
// starts again, and 1 s later the scene "Profile" opens through the scene loader.
class Adonis : public VareBehavior {
public:
    // Runs the reset sequence.
    void Start() override;
    // Writes every declared variable's number and then its text, in declaration order.
    void ResetProgress();
    // Opens "Profile" through the scene loader.
    void ReturnToGame();

private:
    tessel::Routine Sequence();
};
