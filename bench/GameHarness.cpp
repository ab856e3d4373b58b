/*
 * Brings the game up to its menu inside the benchmark process and steps it from there. The
 * constructor sets the engine's global state, registers the scenes and runs frames until the menu
 * is active; StartAutoplay then hooks a player into each step, and callers wait for a position
 * with RunUntil and MidRound. Because much of this state is global, the destructor puts it back
 * for the next harness.
 */
#include "GameHarness.h"

#include <chrono>
#include <stdexcept>

#include "engine/audio/AudioBackend.h"
#include "engine/audio/NullAudioBackend.h"
#include "engine/core/Debug.h"
#include "engine/core/Object.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/platform/Application.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/Screen.h"
#include "game/GameManager.h"
#include "scenes/Scenes.h"
#include "screens/AutoPlayer.h"

using namespace tessel;

namespace {

// There may be no active scene, so the pointer is tested before the name.
bool ActiveSceneIs(const char* name) {
    const Scene* active = SceneManager::GetActiveScene();
    return active != nullptr && active->name() == name;
}

}  // namespace

GameHarness::GameHarness() : audio_(std::make_shared<NullAudioBackend>()) {
    Application::ResetToDefaults();
    Application::SetPersistentDataPath(folder_.path());
    Application::SetDataPath(CARDROW_BINARY_DIR "/data");
    Debug::ClearSinks();
    Debug::AddSink(std::make_shared<StderrSink>(LogLevel::Error));
    SceneManager::ForgetRegistrations();
    Audio::SetBackend(audio_);
    Random::InitState(3);
    engine_ = std::make_unique<Engine>();
    Screen::SetSize(1920, 1080);
    // Has to come after ForgetRegistrations and before LoadScene, which finds a scene by its
    // registered name.
    RegisterScenes();
    SceneManager::LoadScene("Globals");
    RunUntil([] { return ActiveSceneIs("Menu"); });
}

GameHarness::~GameHarness() {
    // The hook captures this and uses autoplay_, so it is removed first, and the engine goes
    // before the player it was calling.
    engine_->SetInputHook(nullptr);
    engine_.reset();
    autoplay_.reset();
    Audio::SetBackend(nullptr);
    SceneManager::ForgetRegistrations();
    Application::ResetToDefaults();
}

void GameHarness::RunUntil(const std::function<bool()>& condition, double limit) {
    const double until = Time::unscaledTimeAsDouble() + limit;
    // The condition is tested before the first step, so one that already holds costs no frame. The
    // limit runs on the game's clock, not the wall clock.
    while (!condition()) {
        if (Time::unscaledTimeAsDouble() > until) {
            throw std::runtime_error("the game did not get there within " + std::to_string(limit) + " s");
        }
        engine_->Step();
    }
}

void GameHarness::StartAutoplay() {
    autoplay_ = std::make_unique<AutoPlayer>(1000000);
    engine_->SetInputHook([this] {
        const auto start = std::chrono::steady_clock::now();
        autoplay_->BeforeFrame();
        // Taken before the error check, so the time covers the player's work alone;
        // NextMidRoundStep subtracts it from the step.
        lastHookSeconds_ = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        if (!autoplay_->error().empty()) {
            throw std::runtime_error("autoplay stopped: " + autoplay_->error());
        }
    });
}

GameManager* GameHarness::Table() {
    return ActiveSceneIs("Game") ? Object::FindObjectOfType<GameManager>() : nullptr;
}

bool GameHarness::MidRound() {
    const GameManager* table = Table();
    if (table == nullptr || table->requiredTurnSuit != 0 || !table->playerGameDatas.empty()) {
        return false;
    }
    // Seats count from 1, and a single seat out of cards is enough to end the middle of the round.
    for (int32_t seat = 1; seat <= table->totalPlayersInGame; ++seat) {
        if (table->CheckForNoCards(seat)) {
            return false;
        }
    }
    return true;
}
