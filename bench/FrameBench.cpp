#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>

#include "GameHarness.h"
#include "engine/loop/Engine.h"
#include "engine/render/CanvasRenderer.h"
#include "engine/render/Font.h"
#include "engine/render/SoftwareRenderer.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/Screen.h"

namespace {

using Clock = std::chrono::steady_clock;

double Seconds(Clock::time_point from, Clock::time_point to) {
    return std::chrono::duration<double>(to - from).count();
}

// An engine with one loaded scene that holds nothing: what a frame costs the engine itself.
struct EmptyScene {
    EmptyScene() {
        tessel::SceneManager::ForgetRegistrations();
        tessel::Screen::SetSize(1920, 1080);
        tessel::SceneManager::RegisterScene("Empty", [](tessel::Scene&) {});
        tessel::SceneManager::LoadScene("Empty");
        engine.Step();
    }
    ~EmptyScene() { tessel::SceneManager::ForgetRegistrations(); }
    tessel::Engine engine;
};

void BM_EmptySceneStep(benchmark::State& state) {
    EmptyScene scene;
    for (auto _ : state) {
        scene.engine.Step();
    }
}
BENCHMARK(BM_EmptySceneStep)->Unit(benchmark::kMicrosecond);

// Steps the game to the next frame that starts and ends with the round in play, and returns that
// frame's step without the autoplay's part (the player's hand, not the game). Frames of the deal,
// the end of a round, its windows and the menu are stepped but not counted.
double NextMidRoundStep(GameHarness& game) {
    for (;;) {
        if (!GameHarness::MidRound()) {
            game.engine().Step();
            continue;
        }
        const auto start = Clock::now();
        game.engine().Step();
        const double step = Seconds(start, Clock::now()) - game.lastHookSeconds();
        if (GameHarness::MidRound()) {
            return step;
        }
    }
}

void BM_GameSceneStep(benchmark::State& state) {
    GameHarness game;
    game.StartAutoplay();
    for (auto _ : state) {
        state.SetIterationTime(NextMidRoundStep(game));
    }
}
BENCHMARK(BM_GameSceneStep)->UseManualTime()->Unit(benchmark::kMicrosecond);

// The screenshot's path: the software renderer drawing every canvas into a 1920 × 1080 buffer.
struct Offscreen {
    Offscreen() { renderer.SetFont(tessel::Font::Find()); }
    double Draw() {
        const auto start = Clock::now();
        canvases.DrawFrame({1920, 1080});
        benchmark::ClobberMemory();
        const double drawn = Seconds(start, Clock::now());
        renderer.EndFrame();
        return drawn;
    }
    tessel::SoftwareRenderer renderer{{1920, 1080}};
    tessel::CanvasRenderer canvases{renderer};
};

void BM_EmptyRender1080(benchmark::State& state) {
    EmptyScene scene;
    Offscreen offscreen;
    for (auto _ : state) {
        state.SetIterationTime(offscreen.Draw());
    }
}
BENCHMARK(BM_EmptyRender1080)->UseManualTime()->Unit(benchmark::kMillisecond);

// The table as it moves: one frame of play between two drawings.
void BM_TableRender1080(benchmark::State& state) {
    GameHarness game;
    game.StartAutoplay();
    Offscreen offscreen;
    for (auto _ : state) {
        NextMidRoundStep(game);
        state.SetIterationTime(offscreen.Draw());
    }
}
BENCHMARK(BM_TableRender1080)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
