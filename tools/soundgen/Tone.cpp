/*
 * Synthesises notes and mixes them into a Signal. For each frame AddTone works out the envelope
 * and the momentary frequency, sums the partials at their own running phases and adds the result
 * to what is already there, so tones overlay in any order. SineTurns serves both the partials and
 * the vibrato from a table built on first use.
 */
#include "Tone.h"

#include <array>
#include <cmath>

namespace soundgen {

namespace {

constexpr int TableSize = 4096;

// The extra entry at the end lets SineTurns read i + 1 from the last cell without wrapping.
const std::array<double, TableSize + 1>& SineTable() {
    static const auto table = [] {
        std::array<double, TableSize + 1> t{};
        for (int i = 0; i <= TableSize; ++i) {
            t[i] = std::sin(2 * Pi * i / TableSize);
        }
        return t;
    }();
    return table;
}

// Rises from 0 to 1 with a flat slope at both ends, which avoids clicks.
double RaisedCosine(double x) {
    return 0.5 - 0.5 * std::cos(Pi * x);
}

}  // namespace

double SineTurns(double phase) {
    const auto& table = SineTable();
    // Taking off the floor wraps negative phases too: -0.25 becomes 0.75, entry 3072, a sine of
    // -1.
    const double p = (phase - std::floor(phase)) * TableSize;
    const int i = static_cast<int>(p);
    const double f = p - i;
    return table[i] + (table[i + 1] - table[i]) * f;
}

void AddTone(Signal& out, const Tone& tone, Placement placement) {
    const long total = out.frames();
    const long first = Frames(tone.start);
    const long count = Frames(tone.length());
    // Equal-power panning: the squares of both gains add up to 1, so the centre gives 0.707 to
    // each side.
    const double left = std::cos((tone.pan + 1) * Pi / 4);
    const double right = std::sin((tone.pan + 1) * Pi / 4);
    const double dt = 1.0 / SampleRate;
    const double glideTime = tone.attack + tone.hold;
    std::vector<double> phases(tone.partials.size(), 0.0);
    std::vector<double> decays(tone.partials.size(), 1.0);
    std::vector<double> decaySteps(tone.partials.size(), 1.0);
    for (size_t k = 0; k < tone.partials.size(); ++k) {
        decays[k] = tone.partials[k].level;
        if (tone.partials[k].decay > 0) {
            // Decay becomes one multiplication a frame in place of an exponential; a constant of 0
            // leaves the factor at 1.
            decaySteps[k] = std::exp(-dt / tone.partials[k].decay);
        }
    }
    const double toneStep = tone.decay > 0 ? std::exp(-dt / tone.decay) : 1.0;
    double toneDecay = tone.level;
    for (long n = 0; n < count; ++n) {
        long at = first + n;
        if (at >= total) {
            if (placement == Placement::Clip) {
                break;
            }
            // The remainder also copes with a tone longer than the whole loop, which then overlays
            // itself.
            at %= total;
        }
        const double t = n * dt;
        double envelope = toneDecay;
        // With an attack of 0 this branch is never taken, so nothing is divided by zero.
        if (t < tone.attack) {
            envelope *= RaisedCosine(t / tone.attack);
        } else if (t > tone.attack + tone.hold) {
            envelope *= RaisedCosine(1.0 - (t - tone.attack - tone.hold) / tone.release);
        }
        double frequency = tone.frequency;
        if (tone.glideFrom != 1.0 && t < glideTime) {
            // From a ratio of 2, a 440 Hz tone starts at 880, passes 660 halfway and lands on 440.
            frequency *= tone.glideFrom + (1.0 - tone.glideFrom) * (t / glideTime);
        }
        if (tone.vibratoDepth > 0 && t > tone.vibratoDelay) {
            const double depth = tone.vibratoDepth * std::min(1.0, (t - tone.vibratoDelay) / 0.2);
            frequency *= 1.0 + depth * SineTurns(tone.vibratoRate * t);
        }
        double value = 0;
        for (size_t k = 0; k < tone.partials.size(); ++k) {
            const double f = frequency * tone.partials[k].ratio;
            // A partial at or above half the sample rate would fold back as a false pitch. Its
            // phase still advances, so it can return in step.
            if (f < SampleRate / 2.0) {
                value += decays[k] * SineTurns(phases[k]);
            }
            // Phase is accumulated because frequency * t would jump whenever a glide or vibrato
            // changes the frequency.
            phases[k] += f * dt;
            phases[k] -= std::floor(phases[k]);
            decays[k] *= decaySteps[k];
        }
        toneDecay *= toneStep;
        value *= envelope;
        if (out.channels == 1) {
            out.samples[at] += value;
        } else {
            out.samples[2 * at] += value * left;
            out.samples[2 * at + 1] += value * right;
        }
    }
}

}  // namespace soundgen
