/*
 * Measures the bots on the bare table model, without engine or scene. One benchmark plays whole
 * rounds from deal to the first empty hand, the other asks for a single choice on a fixed
 * position. Fixed seeds make the random sequence repeat from run to run.
 */
#include <benchmark/benchmark.h>

#include <random>

#include "game/TableModel.h"

namespace {

// Deals a round and plays it out with every seat on the bots' choice; returns the cards laid.
int PlayRound(int32_t seats, std::mt19937& generator) {
    TableModel table;
    table.seats = seats;
    table.cards = TableModel::NewDeck();
    const auto order = TableModel::ShuffleOrder(table.cards.size(), [&](int lo, int hi) {
        // The distribution includes both ends while hi is taken as exclusive: 0 and 36 draw from 0
        // to 35.
        return std::uniform_int_distribution<int>(lo, hi - 1)(generator);
    });
    table.Deal(order);
    // The holder of the first card opens the round.
    int32_t seat = table.cards[*table.FindCard(TableModel::kFirstSuit, TableModel::kFirstValue)].player;
    int laid = 0;
    for (;;) {
        // A seat without a choice passes. Only the seat that has just laid a card can have run
        // out, so the test sits inside.
        if (auto card = table.BotChoice(seat)) {
            table.Lay(*card);
            ++laid;
            if (table.HasNoCards(seat)) {
                return laid;
            }
        }
        seat = table.NextSeat(seat);
    }
}

void BM_BotRound(benchmark::State& state) {
    // Made outside the loop, so each iteration deals on from the last and the time averages over
    // different rounds.
    std::mt19937 generator(7);
    const auto seats = static_cast<int32_t>(state.range(0));
    int64_t moves = 0;
    for (auto _ : state) {
        moves += PlayRound(seats, generator);
    }
    // As a rate, the total is divided by the measured time: 3600 cards in 0.5 s show as 7200 per
    // second.
    state.counters["moves/s"] = benchmark::Counter(static_cast<double>(moves), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_BotRound)->Arg(3)->Arg(4);

void BM_BotChoiceMidRound(benchmark::State& state) {
    std::mt19937 generator(11);
    TableModel table;
    table.cards = TableModel::NewDeck();
    table.Deal(TableModel::ShuffleOrder(table.cards.size(), [&](int lo, int hi) {
        return std::uniform_int_distribution<int>(lo, hi - 1)(generator);
    }));
    // With every centre card on the board, each suit is open to the choice being timed. Nothing is
    // laid in the loop below, so the position stays put.
    for (int32_t suit = 1; suit <= TableModel::kSuits; ++suit) {
        table.Lay(*table.FindCard(suit, TableModel::kCentreValue));
    }
    for (auto _ : state) {
        benchmark::DoNotOptimize(table.BotChoice(2));
    }
}
BENCHMARK(BM_BotChoiceMidRound);

}  // namespace
