#pragma once

#include <cstdint>

namespace tessel {

// A generator of its own, for choices that must not take draws from the general generator
// (Random): which music track comes next, which tip an advert shows. Those choices fall due at
// moments of real or frame time, and a draw from the general generator then would change every
// later draw of the game, such as the shuffles of a seeded run.
class RandomStream {
public:
    // Seeded once from the general generator: reproducible under --seed, independent after.
    RandomStream();
    explicit RandomStream(uint32_t seed);

    // An integer in [minInclusive, maxExclusive); minInclusive when the range is empty.
    int Range(int minInclusive, int maxExclusive);
    uint32_t NextUInt();

private:
    uint32_t state_;
};

}  // namespace tessel
