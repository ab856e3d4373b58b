#pragma once

#include <cstdint>
#include <vector>

#include "engine/scene/Asset.h"

namespace tessel {

// A sound: 16-bit signed stereo samples at `frequency`, or only a length when a backend that
// plays nothing (tests) is enough.
class AudioClip : public Asset {
public:
    int frequency = 44100;
    int channels = 2;
    std::vector<int16_t> samples;  // interleaved
    float length = 0.0f;           // seconds
    // The backend's cached copy, owned by that backend.
    mutable void* backendHandle = nullptr;

    // Length from the samples when there are any.
    float ComputedLength() const {
        if (samples.empty() || frequency <= 0 || channels <= 0) {
            return length;
        }
        return static_cast<float>(samples.size()) / static_cast<float>(channels * frequency);
    }
};

}  // namespace tessel
