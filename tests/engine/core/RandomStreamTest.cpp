/*
 * Checks that seeded random helpers are repeatable and stay out of the way of the game's general
 * sequence. The general generator is global, so each comparison seeds it again before building a
 * stream, which takes one draw from it.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/core/Random.h"
#include "engine/core/RandomStream.h"
#include "engine/core/ShuffleBag.h"

namespace tessel {
namespace {

std::vector<int> GeneralDraws(int n, RandomStream* aside) {
    std::vector<int> draws;
    for (int i = 0; i < n; ++i) {
        draws.push_back(Random::Range(0, 1000));
        if (aside != nullptr) {
            aside->Range(0, 10);  // a side choice between every two draws of the game
        }
    }
    return draws;
}

TEST(CoreRandomStream, SideChoicesLeaveTheGeneralSequenceAlone) {
    Random::InitState(7);
    RandomStream stream;  // takes its one draw now
    // The unused stream above matters: its one draw puts this run at the same place in the
    // sequence as the run with side choices.
    const std::vector<int> undisturbed = GeneralDraws(50, nullptr);

    Random::InitState(7);
    RandomStream same;
    EXPECT_EQ(GeneralDraws(50, &same), undisturbed);

    // The same seed gives the same side choices; they stay in range.
    Random::InitState(7);
    RandomStream a;
    Random::InitState(7);
    RandomStream b;
    for (int i = 0; i < 100; ++i) {
        const int x = a.Range(3, 9);
        EXPECT_EQ(x, b.Range(3, 9));
        EXPECT_GE(x, 3);
        EXPECT_LT(x, 9);
    }
    // The upper bound is excluded, so 5 to 5 is an empty range and gives its lower bound.
    EXPECT_EQ(a.Range(5, 5), 5);
}

}  // namespace
}  // namespace tessel

namespace tessel {
namespace {

TEST(CoreShuffleBag, EveryValueOnceARoundAndNeverTwiceInARow) {
    for (uint32_t seed : {1u, 7u, 42u, 1234u}) {
        SCOPED_TRACE(seed);
        ShuffleBag bag(6, RandomStream(seed));
        // Not a value of the bag, so the first draw passes. It is kept across rounds, because a
        // repeat could otherwise slip in where one round meets the next.
        int last = -1;
        for (int round = 0; round < 20; ++round) {
            std::vector<int> seen(6, 0);
            for (int i = 0; i < 6; ++i) {
                const int value = bag.Next();
                ASSERT_GE(value, 0);
                ASSERT_LT(value, 6);
                ++seen[static_cast<size_t>(value)];
                EXPECT_NE(value, last) << "round " << round;
                last = value;
            }
            EXPECT_EQ(seen, std::vector<int>(6, 1)) << "round " << round;
        }
    }
    // With a single value a repeat cannot be avoided, and the bag must still return.
    ShuffleBag one(1, RandomStream(3));
    EXPECT_EQ(one.Next(), 0);
    EXPECT_EQ(one.Next(), 0);
}

}  // namespace
}  // namespace tessel
