#pragma once

#include <cstdint>
#include <vector>

namespace tessel {

// Turns a sum of voices (interleaved stereo, in 16-bit sample units, any size) into 16-bit
// samples that never reach full scale. Below the threshold the sum passes unchanged, only late by
// the look-ahead; a louder peak is met by a gain that falls over the look-ahead before it comes
// and recovers slowly after, and what still stands above the threshold is bent smoothly into the
// last few decibels under the ceiling instead of clipped.
class SoftLimiter {
public:
    static constexpr int Channels = 2;
    // About -2 dBFS: the sum passes untouched up to here.
    static constexpr float Threshold = 0.8f * 32767.0f;
    // About -0.25 dBFS: the output stays below it whatever comes in.
    static constexpr float Ceiling = 0.97f * 32767.0f;
    static constexpr int LookAheadFrames = 64;

    explicit SoftLimiter(int frequency);

    // Limits `frames` frames of `in` into `out`. Keeps its state from one call to the next.
    void Process(const float* in, int16_t* out, int frames);

private:
    float Bend(float sample) const;

    float release_;  // share of the way back to unity gain per frame
    float attack_;   // share of the way down per frame, so that the gain is down before the peak
    float gain_ = 1.0f;
    std::vector<float> delay_;  // the last LookAheadFrames frames, interleaved
    std::vector<float> needs_;  // the gain each of them needs
    int next_ = 0;              // where the oldest of them is
};

}  // namespace tessel
