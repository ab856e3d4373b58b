#include "engine/audio/SoftLimiter.h"

#include <algorithm>
#include <cmath>

namespace tessel {

namespace {

constexpr float kReleaseSeconds = 0.15f;

}  // namespace

SoftLimiter::SoftLimiter(int frequency)
    : release_(1.0f - std::exp(-1.0f / (kReleaseSeconds * static_cast<float>(frequency)))),
      attack_(1.0f - std::exp(-5.0f / static_cast<float>(LookAheadFrames))),
      delay_(static_cast<size_t>(LookAheadFrames * Channels), 0.0f),
      needs_(static_cast<size_t>(LookAheadFrames), 1.0f) {}

float SoftLimiter::Bend(float sample) const {
    const float size = std::abs(sample);
    if (size <= Threshold) {
        return sample;
    }
    const float room = Ceiling - Threshold;
    const float bent = Threshold + room * std::tanh((size - Threshold) / room);
    return std::copysign(bent, sample);
}

void SoftLimiter::Process(const float* in, int16_t* out, int frames) {
    for (int n = 0; n < frames; ++n) {
        float peak = 0.0f;
        for (int c = 0; c < Channels; ++c) {
            peak = std::max(peak, std::abs(in[n * Channels + c]));
        }
        // The frame leaving the delay line is replaced by the one coming in; the gain heads for
        // the least any frame in the line needs, so it is down by the time the loudest leaves.
        float leaving[Channels];
        for (int c = 0; c < Channels; ++c) {
            leaving[c] = delay_[static_cast<size_t>(next_ * Channels + c)];
            delay_[static_cast<size_t>(next_ * Channels + c)] = in[n * Channels + c];
        }
        needs_[static_cast<size_t>(next_)] = peak > Threshold ? Threshold / peak : 1.0f;
        next_ = (next_ + 1) % LookAheadFrames;
        const float target = *std::min_element(needs_.begin(), needs_.end());
        gain_ += (target - gain_) * (target < gain_ ? attack_ : release_);
        if (gain_ > 0.99999f && target == 1.0f) {
            gain_ = 1.0f;  // exactly transparent again, not forever a hair below
        }
        for (int c = 0; c < Channels; ++c) {
            const float v = Bend(leaving[c] * gain_);
            out[n * Channels + c] = static_cast<int16_t>(std::lround(v));
        }
    }
}

}  // namespace tessel
