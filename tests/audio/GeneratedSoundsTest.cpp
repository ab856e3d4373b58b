/*
 * Measures the built sound files themselves: length, peak, loudness, silent ends of the effects
 * and the loop point of the music. Load turns either file type into the same interleaved 16-bit
 * samples, and the measurements of Sound work on those whatever the source was. Effects are
 * compared with one another for loudness, and the music is then held below one of them.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/WavFile.h"

using tessel::WavFile;

namespace audio_tests {
namespace {

// A decoded file. The samples of all channels are interleaved, while format.frames counts one
// entry per channel set, so seconds() needs no division by the channel count.
struct Sound {
    WavFile::Format format;
    std::vector<int16_t> samples;

    double seconds() const { return static_cast<double>(format.frames) / format.frequency; }
    int Peak() const {
        int peak = 0;
        for (int16_t s : samples) {
            // Widened to int first, since the magnitude of -32768 does not fit in 16 bits.
            peak = std::max(peak, std::abs(static_cast<int>(s)));
        }
        return peak;
    }
    // Root mean square over the 10 ms windows within 20 dB of the loudest one, in dBFS.
    double HeardLevel() const {
        // Counted in samples, not frames: 44100 Hz stereo gives 441 * 2 = 882. The frequency must
        // be at least 100, or the window would be zero and the loop below would not advance.
        const size_t window = static_cast<size_t>(format.frequency / 100 * format.channels);
        std::vector<double> energies;
        for (size_t start = 0; start < samples.size(); start += window) {
            const size_t end = std::min(samples.size(), start + window);
            double sum = 0;
            for (size_t i = start; i < end; ++i) {
                const double v = samples[i] / 32768.0;
                sum += v * v;
            }
            // Divided by the window's real length, because the last one may be shorter than the
            // rest.
            energies.push_back(sum / static_cast<double>(end - start));
        }
        const double loudest = *std::max_element(energies.begin(), energies.end());
        double sum = 0;
        int n = 0;
        for (double e : energies) {
            // These are mean squares, so 20 dB is a factor of 100. Leaving out the quieter windows
            // keeps a long fade or silence from lowering the level. The loudest window passes its
            // own test, so n is at least 1.
            if (e >= loudest * 0.01) {
                sum += e;
                ++n;
            }
        }
        // A factor of 10 rather than 20, as the mean is already squared: a steady value of half
        // full scale gives 0.25, about -6 dB.
        return 10 * std::log10(sum / n);
    }
};

// The effects are WAV files; the music is Ogg Vorbis, decoded here as the player decodes it.
Sound Load(const std::string& name) {
    Sound sound;
    std::string error;
    // True only when the name starts with "music"; the prefix alone picks the decoder.
    if (name.rfind("music", 0) == 0) {
        auto clip =
            tessel::AudioClip::FromOggFile(CARDROW_BINARY_DIR "/data/audio/" + name + ".ogg", name, error);
        EXPECT_TRUE(clip && clip->LoadSamples()) << error;
        if (clip) {
            // The largest size_t value asks for everything, so Samples() covers the whole track
            // and not just a decoded beginning.
            clip->DecodeTo(static_cast<size_t>(-1));
            const auto samples = clip->Samples();
            sound.samples.assign(samples.begin(), samples.end());
            sound.format.frequency = clip->frequency;
            sound.format.channels = clip->channels;
            sound.format.frames = static_cast<long long>(samples.size() / clip->channels);
        }
        return sound;
    }
    // A failed read is recorded but does not stop the test, so callers must expect a Sound without
    // samples.
    EXPECT_TRUE(
        WavFile::Read(CARDROW_BINARY_DIR "/data/audio/" + name + ".wav", sound.format, sound.samples, error))
        << error;
    return sound;
}

// The allowed length of one effect in seconds, both ends included.
struct EffectCase {
    const char* name;
    double shortest;
    double longest;
};

TEST(GeneratedSounds, EffectsAreShortEnvelopedUnclippedAndEquallyLoud) {
    const EffectCase effects[] = {
        {"click", 0.02, 0.15}, {"button", 0.02, 0.15}, {"domino_click", 0.05, 0.3},
        {"coin", 0.3, 1.0},    {"aplo", 1.2, 1.8},
    };
    std::vector<double> levels;
    for (const auto& effect : effects) {
        SCOPED_TRACE(effect.name);
        const Sound sound = Load(effect.name);
        ASSERT_FALSE(sound.samples.empty());
        EXPECT_GE(sound.seconds(), effect.shortest);
        EXPECT_LE(sound.seconds(), effect.longest);
        EXPECT_LT(sound.Peak(), 32767 * 0.75) << "headroom of more than 2.5 dB";
        // Enveloped: silent at both ends, no step into or out of the sound.
        EXPECT_LT(std::abs(sound.samples.front()), 64);
        EXPECT_LT(std::abs(sound.samples.back()), 64);
        levels.push_back(sound.HeardLevel());
    }
    // Comparing only the two extremes bounds the difference between every pair of effects.
    const auto [quietest, loudest] = std::minmax_element(levels.begin(), levels.end());
    EXPECT_LT(*loudest - *quietest, 1.5) << "effects are matched in loudness";
}

TEST(GeneratedSounds, MusicTracksAreLongQuieterThanEffectsAndLoopWithoutASeam) {
    for (const char* name : {"music_1", "music_2"}) {
        SCOPED_TRACE(name);
        const Sound track = Load(name);
        // Has to stop the test here: the indexing below takes samples 2 * i and 2 * i + 1 as the
        // two channels of frame i.
        ASSERT_EQ(track.format.channels, 2);
        EXPECT_GE(track.seconds(), 60.0);
        EXPECT_LT(track.Peak(), 32767 * 0.7);
        EXPECT_LT(track.HeardLevel(), Load("coin").HeardLevel());
        // Across the seam the wave moves no more than it does between neighbours inside the track.
        const size_t frames = track.samples.size() / 2;
        for (int c = 0; c < 2; ++c) {
            std::vector<int> steps;
            for (size_t i = 1; i < frames; ++i) {
                steps.push_back(std::abs(track.samples[2 * i + c] - track.samples[2 * (i - 1) + c]));
            }
            std::sort(steps.begin(), steps.end());
            // The step a looping player makes from the last frame back to the first, within one
            // channel.
            const int seam = std::abs(track.samples[c] - track.samples[2 * (frames - 1) + c]);
            // The limit is the 99.9th percentile, not the maximum, so a few unusually sharp steps
            // inside the track cannot excuse an audible seam. With 2,000,000 steps it is entry
            // 1,998,000 of the sorted list.
            EXPECT_LE(seam, steps[steps.size() * 999 / 1000]) << "channel " << c;
        }
    }
}

}  // namespace
}  // namespace audio_tests
