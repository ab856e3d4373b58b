#pragma once

#include <functional>
#include <memory>
#include <string>

#include "engine/loop/Engine.h"
#include "support/TempFolder.h"

class AutoPlayer;
class GameManager;

namespace tessel {
class NullAudioBackend;
}

// The whole game headless, as the application runs it: the fixed 60 Hz clock, the globals scene
// on a fresh data folder with the data the build made, the null audio backend, only errors logged.
// One at a time (the engine is global).
class GameHarness {
public:
    GameHarness();
    ~GameHarness();
    GameHarness(const GameHarness&) = delete;
    GameHarness& operator=(const GameHarness&) = delete;

    tessel::Engine& engine() { return *engine_; }
    const std::string& dataFolder() const { return folder_.path(); }

    // Steps until the condition holds; raises when it does not within `limit` seconds of game time.
    void RunUntil(const std::function<bool()>& condition, double limit = 120.0);
    // From the menu on, the player's seat plays itself (the autoplay, fed before every frame).
    void StartAutoplay();
    // The seconds the autoplay took in the last frame's input hook, to be taken out of the frame.
    double lastHookSeconds() const { return lastHookSeconds_; }

    // The table of the running "Game" scene, or nullptr.
    static GameManager* Table();
    // Every seat holds cards and the first card lies on the board.
    static bool MidRound();

private:
    testing_support::TempFolder folder_{"cardrow-bench"};
    std::shared_ptr<tessel::NullAudioBackend> audio_;
    std::unique_ptr<tessel::Engine> engine_;
    std::unique_ptr<AutoPlayer> autoplay_;
    double lastHookSeconds_ = 0.0;
};
