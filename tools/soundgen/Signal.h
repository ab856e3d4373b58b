#pragma once

#include <cstdint>
#include <vector>

namespace soundgen {

constexpr int SampleRate = 44100;
constexpr double Pi = 3.14159265358979323846;

// Frequency of a note by its MIDI number, equal temperament with A4 (69) at 440 Hz.
double NoteFrequency(int midi);

// Frames of a duration in seconds.
inline long Frames(double seconds) {
    return static_cast<long>(seconds * SampleRate + 0.5);
}

// A small deterministic generator, so every build writes the same files.
class Noise {
public:
    explicit Noise(uint32_t seed) : state_(seed ? seed : 1u) {}
    // Uniform in [-1, 1).
    double Next();
    // Uniform in [0, n).
    int Below(int n);

private:
    uint32_t state_;
};

// A second-order band-pass filter (constant 0 dB peak gain).
class BandPass {
public:
    BandPass(double centre, double q);
    double Process(double x);

private:
    double b0_, b2_, a1_, a2_;
    double x1_ = 0, x2_ = 0, y1_ = 0, y2_ = 0;
};

// Interleaved samples in floating point, mono or stereo.
struct Signal {
    int channels = 1;
    std::vector<double> samples;

    long frames() const { return static_cast<long>(samples.size()) / channels; }
    double Peak() const;
    // Root mean square over the whole signal.
    double Rms() const;
    // Root mean square over the part that is heard: the 10 ms windows within 20 dB of the loudest.
    double ActiveRms() const;
    void Scale(double gain);
    // 16-bit samples; values are expected inside [-1, 1] and are clamped otherwise.
    std::vector<int16_t> ToPcm16() const;
};

// Decibels relative to full scale.
double Dbfs(double level);

}  // namespace soundgen
