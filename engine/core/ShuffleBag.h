#pragma once

#include <vector>

#include "engine/core/RandomStream.h"

namespace tessel {

// Draws 0 … count − 1 in a random order, each once, before any comes again; the first of a new
// round is never the last of the round before, so no draw repeats the one before it.
class ShuffleBag {
public:
    ShuffleBag(int count, RandomStream random);

    int Next();

private:
    void Refill();

    int count_;
    RandomStream random_;
    std::vector<int> left_;  // drawn from the back
    int last_ = -1;
};

}  // namespace tessel
