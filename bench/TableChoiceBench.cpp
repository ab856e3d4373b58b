#include <benchmark/benchmark.h>

#include <cstddef>

#include "GameHarness.h"
#include "game/BotLevel.h"
#include "game/CardController.h"
#include "game/GameManager.h"

namespace {

int CardsInHand(const GameManager& table, int32_t seat) {
    int n = 0;
    for (const auto& card : table.cardControllers) {
        n += card && card->player == seat && card->status == Status::onHands ? 1 : 0;
    }
    return n;
}

// The table of a three-seat match just after its first card: the bot seat to be asked still holds
// all twelve of its cards.
struct FullHand {
    FullHand() {
        game.StartAutoplay();
        game.RunUntil(GameHarness::MidRound);
        table = GameHarness::Table();
        for (int32_t s = 2; s <= table->totalPlayersInGame; ++s) {
            if (CardsInHand(*table, s) == 36 / table->totalPlayersInGame) {
                seat = s;
            }
        }
        table->whatPlayerIsMakingTurn = seat;
    }
    GameHarness game;
    GameManager* table = nullptr;
    int32_t seat = 0;
};

// What every choice builds first: the table as the rules see it, from the scene's cards.
void BM_TableModelOfScene(benchmark::State& state) {
    FullHand position;
    for (auto _ : state) {
        benchmark::DoNotOptimize(position.table->Model());
    }
}
BENCHMARK(BM_TableModelOfScene)->Unit(benchmark::kMicrosecond);

void BM_GetCardForNextTurn(benchmark::State& state) {
    FullHand position;
    const auto level = static_cast<BotLevel>(state.range(0));
    position.table->seatLevels.assign(static_cast<std::size_t>(position.table->totalPlayersInGame), level);
    state.SetLabel(BotLevelName(level));
    state.counters["hand"] = CardsInHand(*position.table, position.seat);
    for (auto _ : state) {
        benchmark::DoNotOptimize(position.table->GetCardForNextTurn());
    }
}
BENCHMARK(BM_GetCardForNextTurn)
    ->Arg(static_cast<int>(BotLevel::easy))
    ->Arg(static_cast<int>(BotLevel::normal))
    ->Arg(static_cast<int>(BotLevel::hard))
    ->Unit(benchmark::kMicrosecond);

}  // namespace
