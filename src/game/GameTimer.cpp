/*
 * Adds up game time each frame, rewrites the label only when the whole second changes, and then
 * asks for a wake-up at the next second.
 */
#include "game/GameTimer.h"

#include <cstdio>

#include "engine/core/FrameActivity.h"
#include "engine/core/Time.h"

void GameTimer::Update() {
    timerValue += tessel::Time::deltaTime();
    const auto seconds = static_cast<int32_t>(timerValue);
    // prevValue starts at -1, so the first frame already shows 00:00.
    if (seconds != prevValue) {
        prevValue = seconds;
        if (timer) {
            timer->text = FormatTime();
        }
    }
    // At 12.4 seconds this asks for 0.6 more.
    tessel::FrameActivity::WakeAfter(static_cast<double>(seconds + 1) - timerValue,
                                     tessel::FrameActivity::Clock::Game);
}

std::string GameTimer::FormatTime() const {
    const int32_t minutes = prevValue / 60;
    const int32_t seconds = prevValue - 60 * minutes;
    char text[32];
    std::snprintf(text, sizeof text, "%02d:%02d", minutes, seconds);
    return text;
}
