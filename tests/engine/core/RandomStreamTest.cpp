#include <gtest/gtest.h>

#include <vector>

#include "engine/core/Random.h"
#include "engine/core/RandomStream.h"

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
    EXPECT_EQ(a.Range(5, 5), 5);
}

}  // namespace
}  // namespace tessel
