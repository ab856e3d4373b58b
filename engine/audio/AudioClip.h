#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/scene/Asset.h"

namespace tessel {

// A sound: 16-bit signed samples at `frequency`, interleaved over `channels`. A clip made from a
// WAV file knows its format and length at once and reads its samples on first play; a clip with
// only a length serves a backend that plays nothing (tests).
class AudioClip : public Asset {
public:
    int frequency = 44100;
    int channels = 2;
    std::vector<int16_t> samples;  // interleaved
    float length = 0.0f;           // seconds
    std::string file;              // WAV file the samples come from, when any

    // A clip over a 16-bit PCM WAV file, named `name`; its samples are read by LoadSamples.
    // Empty, with error set, when the file cannot be read or is in another format.
    static std::shared_ptr<AudioClip> FromWavFile(const std::string& path, const std::string& name,
                                                  std::string& error);

    // Reads the samples from `file` when they are not there yet. False when there are none.
    bool LoadSamples();

    // Length from the samples when there are any.
    float ComputedLength() const {
        if (samples.empty() || frequency <= 0 || channels <= 0) {
            return length;
        }
        return static_cast<float>(samples.size()) / static_cast<float>(channels * frequency);
    }
};

}  // namespace tessel
