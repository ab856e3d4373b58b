#pragma once

#include <cstdint>
#include <string>

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/ui/Text.h"

// The table's clock: game seconds since the scene started, shown as minutes and seconds. Nothing in
// the game reads it.
class GameTimer : public tessel::Behaviour {
public:
    float timerValue = 0.0f;
    tessel::Ref<tessel::Text> timer;
    int32_t prevValue = -1;  // whole seconds last shown

    // Counts the frame and shows a new whole second.
    void Update() override;
    // prevValue as "mm:ss" (two-digit minutes at least, three from 100 minutes on).
    std::string FormatTime() const;
};
