/*
 * One generator, kept in a function-local static, serves the whole class, so the result of a call
 * depends on how many draws came before it anywhere in the program. First use seeds it from the
 * steady clock, and InitState restarts the sequence from a given seed.
 */
#include "engine/core/Random.h"

#include <chrono>

namespace tessel {

namespace {

// xoshiro128** with a splitmix64 seeding: small, fast and the same everywhere.
struct Generator {
    uint32_t s[4] = {};
    uint32_t seed = 0;

    // The mixing spreads even a seed of 0 or 1 over all four words; a state of four zeros would
    // make Next return 0 forever.
    void Seed(uint32_t value) {
        seed = value;
        uint64_t x = value;
        for (auto& word : s) {
            x += 0x9E3779B97F4A7C15ull;
            uint64_t z = x;
            z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
            z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
            word = static_cast<uint32_t>((z ^ (z >> 31)) >> 16);
        }
    }

    static uint32_t Rotl(uint32_t x, int k) { return (x << k) | (x >> (32 - k)); }

    uint32_t Next() {
        uint32_t result = Rotl(s[1] * 5, 7) * 9;
        uint32_t t = s[1] << 9;
        s[2] ^= s[0];
        s[3] ^= s[1];
        s[1] ^= s[2];
        s[0] ^= s[3];
        s[2] ^= t;
        s[3] = Rotl(s[3], 11);
        return result;
    }
};

Generator& Gen() {
    static Generator gen = [] {
        Generator g;
        g.Seed(static_cast<uint32_t>(std::chrono::steady_clock::now().time_since_epoch().count()));
        return g;
    }();
    return gen;
}

}  // namespace

void Random::InitState(uint32_t seed) {
    Gen().Seed(seed);
}
uint32_t Random::seed() {
    return Gen().seed;
}
uint32_t Random::NextUInt() {
    return Gen().Next();
}

int Random::Range(int minInclusive, int maxExclusive) {
    // An empty range takes no draw, so the sequence stays where it was.
    if (maxExclusive <= minInclusive) {
        return minInclusive;
    }
    // Widened first because the distance between two ints can exceed the int range.
    uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(maxExclusive) - minInclusive);
    // Rejection keeps every value equally likely.
    uint64_t limit = (uint64_t{1} << 32) - ((uint64_t{1} << 32) % span);
    // With a span of 10 the limit is 4294967290, so the six highest draws are thrown away and
    // drawn again; one call may therefore use several draws.
    uint64_t r = 0;
    do {
        r = Gen().Next();
    } while (r >= limit);
    return static_cast<int>(minInclusive + static_cast<int64_t>(r % span));
}

float Random::value() {
    // The top 24 bits fit a float exactly, and dividing by 16777215 makes both 0 and 1 reachable.
    return static_cast<float>(Gen().Next() >> 8) / static_cast<float>((1u << 24) - 1);
}

float Random::Range(float minInclusive, float maxInclusive) {
    return minInclusive + (maxInclusive - minInclusive) * value();
}

}  // namespace tessel
