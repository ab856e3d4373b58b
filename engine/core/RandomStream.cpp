/*
 * A small xorshift generator whose whole state is one non-zero word, advanced by every draw.
 */
#include "engine/core/RandomStream.h"

#include "engine/core/Random.h"

namespace tessel {

// Takes one draw from the general generator, at construction only.
RandomStream::RandomStream() : RandomStream(Random::NextUInt()) {}

// xorshift32 runs through every non-zero state, so zero is kept out.
RandomStream::RandomStream(uint32_t seed) : state_(seed != 0 ? seed : 0x9E3779B9u) {}

uint32_t RandomStream::NextUInt() {
    uint32_t x = state_;
    x ^= x << 13;
    x ^= x >> 17;
    x ^= x << 5;
    state_ = x;
    return x;
}

int RandomStream::Range(int minInclusive, int maxExclusive) {
    if (maxExclusive <= minInclusive) {
        return minInclusive;
    }
    // Exactly one draw per non-empty range: Range(-3, 3) has span 6, so a draw of 10 gives -3 + 4
    // = 1.
    const auto span = static_cast<uint32_t>(static_cast<int64_t>(maxExclusive) - minInclusive);
    return static_cast<int>(static_cast<int64_t>(minInclusive) + NextUInt() % span);
}

}  // namespace tessel
