/*
 * Provides the pitch, noise, filter and level arithmetic that the sounds are built on. Noise and
 * BandPass carry state from one call to the next, so their results depend on the order of calls,
 * while the Signal measurements only read the samples.
 */
#include "Signal.h"

#include <algorithm>
#include <cmath>

namespace soundgen {

double NoteFrequency(int midi) {
    return 440.0 * std::pow(2.0, (midi - 69) / 12.0);
}

double Noise::Next() {
    // xorshift32
    state_ ^= state_ << 13;
    state_ ^= state_ >> 17;
    state_ ^= state_ << 5;
    // A nonzero xorshift state never reaches zero, so the quotient lies above 0 and below 2.
    return state_ / 2147483648.0 - 1.0;
}

int Noise::Below(int n) {
    return static_cast<int>((Next() + 1.0) * 0.5 * n) % n;
}

BandPass::BandPass(double centre, double q) {
    const double w = 2 * Pi * centre / SampleRate;
    const double alpha = std::sin(w) / (2 * q);
    const double a0 = 1 + alpha;
    b0_ = alpha / a0;
    b2_ = -alpha / a0;
    a1_ = -2 * std::cos(w) / a0;
    a2_ = (1 - alpha) / a0;
}

double BandPass::Process(double x) {
    // The coefficient of the previous input is zero in this filter, so x1_ is kept only to become
    // x2_ on the next call.
    const double y = b0_ * x + b2_ * x2_ - a1_ * y1_ - a2_ * y2_;
    x2_ = x1_;
    x1_ = x;
    y2_ = y1_;
    y1_ = y;
    return y;
}

double Signal::Peak() const {
    double peak = 0;
    for (double s : samples) {
        peak = std::max(peak, std::abs(s));
    }
    return peak;
}

double Signal::Rms() const {
    double sum = 0;
    for (double s : samples) {
        sum += s * s;
    }
    return samples.empty() ? 0.0 : std::sqrt(sum / samples.size());
}

double Signal::ActiveRms() const {
    // 441 frames a window, times the channels so that a window never splits a frame.
    const size_t window = static_cast<size_t>(SampleRate / 100 * channels);
    std::vector<double> energies;
    for (size_t start = 0; start < samples.size(); start += window) {
        const size_t end = std::min(samples.size(), start + window);
        double sum = 0;
        for (size_t i = start; i < end; ++i) {
            sum += samples[i] * samples[i];
        }
        // Divided by its own length, as the last window may be shorter.
        energies.push_back(sum / static_cast<double>(end - start));
    }
    const double loudest = energies.empty() ? 0.0 : *std::max_element(energies.begin(), energies.end());
    double sum = 0;
    int counted = 0;
    for (double e : energies) {
        // These are energies, so a hundredth is 20 dB down. In a silent signal every window passes
        // and the result is 0.
        if (e >= loudest * 0.01) {
            sum += e;
            ++counted;
        }
    }
    return counted == 0 ? 0.0 : std::sqrt(sum / counted);
}

void Signal::Scale(double gain) {
    for (double& s : samples) {
        s *= gain;
    }
}

std::vector<int16_t> Signal::ToPcm16() const {
    std::vector<int16_t> out(samples.size());
    for (size_t i = 0; i < samples.size(); ++i) {
        // The same factor on both sides makes -1 come out as -32767.
        const double v = std::clamp(samples[i], -1.0, 1.0) * 32767.0;
        out[i] = static_cast<int16_t>(std::lround(v));
    }
    return out;
}

double Dbfs(double level) {
    // The logarithm of zero has no finite value, so silence reports a fixed floor.
    return level > 0 ? 20 * std::log10(level) : -200.0;
}

}  // namespace soundgen
