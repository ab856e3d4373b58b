#include <benchmark/benchmark.h>

#include <random>

#include "game/BotLevel.h"
#include "game/BotPolicy.h"
#include "game/PassLog.h"
#include "game/TableModel.h"

namespace {

// A dealt table after `moves` random moves (the seat to move last), with each pass recorded.
struct Position {
    TableModel table;
    PassLog passes;
    int32_t seat = 1;
};

Position MidRound(int32_t seats, int moves, unsigned seed) {
    std::mt19937 generator(seed);
    auto random = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi - 1)(generator); };
    Position p;
    p.table.seats = seats;
    p.table.cards = TableModel::NewDeck();
    p.table.playerBanks.assign(static_cast<std::size_t>(seats), 350);
    p.table.bank = 50 * seats;
    p.table.Deal(TableModel::ShuffleOrder(p.table.cards.size(), random));
    p.seat = p.table.cards[*p.table.FindCard(TableModel::kFirstSuit, TableModel::kFirstValue)].player;
    for (int m = 0; m < moves || p.table.Playable(p.seat).size() < 2; ++m) {
        if (auto card = BotPolicy::RandomLegal(p.table, p.seat, random)) {
            p.table.Lay(*card);
        } else {
            p.passes.Record(p.table, p.seat);
        }
        p.seat = p.table.NextSeat(p.seat);
    }
    return p;
}

// One choice of the hard bot; the table must never wait on it, so a choice has to stay well under
// 50 ms in every position. Early positions have the most cards to look ahead over, and the
// positions with the most legal cards the most lines to play out.
void BM_HardChoice(benchmark::State& state) {
    const auto seats = static_cast<int32_t>(state.range(0));
    const auto moves = static_cast<int>(state.range(1));
    // The position of the seeds with the most legal cards for the seat to move.
    Position worst = MidRound(seats, moves, 1);
    for (unsigned seed = 2; seed < 40; ++seed) {
        Position p = MidRound(seats, moves, seed);
        if (p.table.Playable(p.seat).size() > worst.table.Playable(worst.seat).size()) {
            worst = p;
        }
    }
    std::mt19937 generator(3);
    const TableModel::RandomRange random = [&](int lo, int hi) {
        return std::uniform_int_distribution<int>(lo, hi - 1)(generator);
    };
    for (auto _ : state) {
        benchmark::DoNotOptimize(
            BotPolicy::Choose(BotLevel::hard, worst.table, worst.seat, worst.passes, random));
    }
    state.counters["legal"] = static_cast<double>(worst.table.Playable(worst.seat).size());
}
BENCHMARK(BM_HardChoice)->ArgsProduct({{3, 4}, {1, 4, 8, 14, 20}})->Unit(benchmark::kMillisecond);

}  // namespace
