#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "game/TableModel.h"
#include "game/TableView.h"

// The strong bot: it deals the cards it cannot see over the other seats many times, each time in a
// way that agrees with their hand sizes and passes, plays every legal card of its own in each deal
// to the end of the round with every seat on the six steps, and lays the card that earns it the
// most money on average (the bank when it empties its hand first, less the penalties it pays).
// Holding back a card that others wait for, to make them pass and pay, falls out of the same count.
class HardBot {
public:
    static constexpr int kSamples = 64;  // deals of the hidden cards per choice

    // The card to lay; none without a legal card. Draws on random only to deal hidden cards, and
    // only when it has more than one legal card.
    static std::optional<std::size_t> Choose(const TableView& view, const TableModel::RandomRange& random,
                                             int samples = kSamples);

    // One deal of the hidden cards: the seat of each hidden card, by table order (0 for cards that
    // are not hidden). Every other seat gets as many as it holds and none its passes ruled out;
    // when the passes cannot all be met they are set aside.
    static std::vector<int32_t> DealHidden(const TableView& view, const TableModel::RandomRange& random);

    // The money the seat makes from here to the end of the round when it lays the card now and
    // every seat, itself included, then plays the six steps.
    static int32_t Rollout(TableModel table, int32_t seat, std::size_t card);
};
