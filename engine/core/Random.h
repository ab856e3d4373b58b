#pragma once

#include <cstdint>

namespace tessel {

// The engine's general generator. Seeded from the clock unless InitState (or --seed) sets it;
// the same seed gives the same sequence on every machine.
class Random {
public:
    static void InitState(uint32_t seed);
    static uint32_t seed();
    // An integer in [minInclusive, maxExclusive); minInclusive when the range is empty.
    static int Range(int minInclusive, int maxExclusive);
    // A float in [minInclusive, maxInclusive].
    static float Range(float minInclusive, float maxInclusive);
    // A float in [0, 1].
    static float value();
    static uint32_t NextUInt();
};

}  // namespace tessel
