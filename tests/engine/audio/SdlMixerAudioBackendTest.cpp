/*
 * Plays generated clips through the SDL mixer backend and checks the mixed samples themselves, not
 * just the backend's answers. A typical test builds a wave, plays it in real time, waits, then
 * calls Output(), which closes the device and returns the recording; Segments, Peak and HalfPeriod
 * then measure its length, level and pitch. Whatever a test wants from the backend must therefore
 * come before Output(). The last test stands apart: it runs on the dummy driver and compares clip
 * lengths with what SDL decodes. The driver is chosen by environment variables, which belong to
 * the whole process, so they are set before Open and removed at the end.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/SdlMixerAudioBackend.h"
#include "engine/audio/WavFile.h"
#include "support/TempFolder.h"

using namespace tessel;

namespace {

// The backend on SDL's "disk" driver, which writes the mixed output (16-bit stereo) to a file at
// the pace of a real device.
class SdlMixerDiskTest : public ::testing::Test {
protected:
    // The variables must be in place before Open, because SDL reads them when audio starts. A
    // constructor cannot use ASSERT, so a failed Open is only reported here and the tests check
    // the backend again before they use it.
    SdlMixerDiskTest() {
        ::setenv("SDL_AUDIODRIVER", "disk", 1);
        ::setenv("SDL_DISKAUDIOFILE", output.c_str(), 1);
        std::string error;
        backend = SdlMixerAudioBackend::Open(error);
        EXPECT_TRUE(backend) << error;
    }
    ~SdlMixerDiskTest() override {
        // Closes the device while the variables still stand. After Output() the pointer is already
        // empty and this does nothing.
        backend.reset();
        ::unsetenv("SDL_AUDIODRIVER");
        ::unsetenv("SDL_DISKAUDIOFILE");
    }

    // Closes the device and reads what it was given: left and right samples.
    std::vector<int16_t> Output() {
        backend.reset();
        std::vector<int16_t> out;
        // A file that cannot be opened gives an empty result, which the callers then notice as a
        // wrong number of runs.
        if (std::FILE* f = std::fopen(output.c_str(), "rb")) {
            int16_t buffer[4096];
            size_t n;
            while ((n = std::fread(buffer, sizeof(int16_t), 4096, f)) > 0) {
                out.insert(out.end(), buffer, buffer + n);
            }
            std::fclose(f);
        }
        return out;
    }

    static void Sleep(double seconds) { std::this_thread::sleep_for(std::chrono::duration<double>(seconds)); }
    // Waits until the voice has ended (a few seconds at most).
    void WaitEnd(VoiceId voice) {
        // 300 rounds of 10 ms, so about three seconds; a voice that is still playing then fails
        // the check below instead of hanging the test.
        for (int i = 0; i < 300 && backend->IsPlaying(voice); ++i) {
            Sleep(0.01);
        }
        EXPECT_FALSE(backend->IsPlaying(voice));
    }

    // A mono clip of `frames` samples made by `wave`.
    static std::shared_ptr<AudioClip> Clip(long frames, const std::function<int16_t(long)>& wave) {
        auto clip = std::make_shared<AudioClip>();
        clip->name = "test";
        clip->channels = 1;
        // The same rate as the backend's, so at rate 1 no resampling comes between the clip's
        // samples and the recorded ones.
        clip->frequency = SdlMixerAudioBackend::Frequency;
        for (long i = 0; i < frames; ++i) {
            clip->samples.push_back(wave(i));
        }
        return clip;
    }
    // A square wave that never touches zero, so silence and sound are told apart sample by sample.
    static std::shared_ptr<AudioClip> Square(long frames, long halfPeriod, int16_t level) {
        // With halfPeriod 50, frames 0 to 49 are at level and 50 to 99 at -level.
        return Clip(frames,
                    [=](long i) { return static_cast<int16_t>((i / halfPeriod) % 2 == 0 ? level : -level); });
    }

    // Runs of sound in the left channel, as [first, end) frame ranges split by at least `gap`
    // silent frames.
    static std::vector<std::pair<long, long>> Segments(const std::vector<int16_t>& out, long gap = 1000) {
        std::vector<std::pair<long, long>> runs;
        const long frames = static_cast<long>(out.size() / 2);
        // Far enough back that sound at frame 0 opens a run (0 + 1001 > 1000), so runs.back() is
        // never reached while the list is empty.
        long last = -gap - 1;
        for (long i = 0; i < frames; ++i) {
            if (out[2 * i] != 0) {
                // With a gap of 1000, sounds at frames 0 and 1000 share a run, while 0 and 1001
                // are split, having 1000 silent frames between them.
                if (i - last > gap) {
                    runs.push_back({i, i + 1});
                } else {
                    runs.back().second = i + 1;
                }
                last = i;
            }
        }
        return runs;
    }
    static int Peak(const std::vector<int16_t>& out, std::pair<long, long> run) {
        int peak = 0;
        for (long i = run.first; i < run.second; ++i) {
            peak = std::max(peak, std::abs(static_cast<int>(out[2 * i])));
        }
        return peak;
    }
    // Mean number of frames between sign changes of the left channel within [from, to).
    static double HalfPeriod(const std::vector<int16_t>& out, long from, long to) {
        // Measures from the first sign change to the last, so the cut half waves at both ends do
        // not count. Changes at 50, 100 and 150 give (150 - 50) / 2 = 50; fewer than two changes
        // enclose no interval and give 0.
        long first = -1, last = -1;
        int changes = 0;
        for (long i = from + 1; i < to; ++i) {
            if ((out[2 * i] > 0) != (out[2 * (i - 1)] > 0)) {
                if (first < 0) {
                    first = i;
                }
                last = i;
                ++changes;
            }
        }
        return changes > 1 ? static_cast<double>(last - first) / (changes - 1) : 0.0;
    }

    // Must stay declared before output, whose initial value is built from it.
    testing_support::TempFolder folder;
    std::string output = folder / "mixed.raw";
    std::shared_ptr<SdlMixerAudioBackend> backend;
};

TEST_F(SdlMixerDiskTest, AClipPlaysOnceSampleForSampleAndOneShotsOverlap) {
    ASSERT_TRUE(backend);
    EXPECT_EQ(backend->driver(), "disk");
    auto clip = Square(8820, 50, 8000);
    VoiceId voice = backend->Play(clip, 1.0f, Looping::Once);
    EXPECT_TRUE(backend->IsPlaying(voice));
    WaitEnd(voice);
    // The silence has to exceed the 1000 frames Segments asks for, or this play and the next would
    // merge into one run.
    Sleep(0.05);
    // Two at once add up.
    VoiceId a = backend->Play(clip, 1.0f, Looping::Once);
    VoiceId b = backend->Play(clip, 1.0f, Looping::Once);
    EXPECT_NE(a, b);
    WaitEnd(a);
    WaitEnd(b);
    Sleep(0.05);
    const auto out = Output();
    const auto runs = Segments(out);
    ASSERT_EQ(runs.size(), 2u);
    EXPECT_EQ(runs[0].second - runs[0].first, 8820) << "the whole clip, once";
    for (long i = 0; i < 8820; ++i) {
        ASSERT_EQ(out[2 * (runs[0].first + i)], clip->samples[i]) << "left, frame " << i;
        ASSERT_EQ(out[2 * (runs[0].first + i) + 1], clip->samples[i]) << "right, frame " << i;
    }
    EXPECT_GE(Peak(out, runs[1]), 8000) << "overlapping voices are mixed, not cut";
}

TEST_F(SdlMixerDiskTest, ALoopRepeatsUntilStopped) {
    ASSERT_TRUE(backend);
    // A ramp from 1000 to 23040: never zero, so the loop stays one run, and no value occurs twice
    // in a round, so a sample lost or doubled at the seam shows up.
    auto clip = Clip(2205, [](long i) { return static_cast<int16_t>(1000 + 10 * (i % 2205)); });
    VoiceId voice = backend->Play(clip, 1.0f, Looping::Loop);
    Sleep(0.4);
    EXPECT_TRUE(backend->IsPlaying(voice));
    backend->Stop(voice);
    EXPECT_FALSE(backend->IsPlaying(voice));
    Sleep(0.1);
    const auto out = Output();
    const auto runs = Segments(out);
    ASSERT_EQ(runs.size(), 1u);
    const long length = runs[0].second - runs[0].first;
    EXPECT_GT(length, 2 * 2205) << "round after round";
    // Stop may cut the last round anywhere, so each frame is compared with the one a round later
    // only as long as that one exists.
    for (long i = runs[0].first; i + 2205 < runs[0].second; ++i) {
        ASSERT_EQ(out[2 * i], out[2 * (i + 2205)]) << "frame " << i;
    }
}

TEST_F(SdlMixerDiskTest, ARateChangeTakesEffectWhileTheClipPlays) {
    ASSERT_TRUE(backend);
    auto clip = Square(2 * 44100, 50, 8000);
    VoiceId voice = backend->Play(clip, 1.0f, Looping::Once);
    Sleep(0.3);
    backend->SetRate(voice, 2.0f);
    Sleep(0.3);
    backend->Stop(voice);
    Sleep(0.05);
    const auto out = Output();
    const auto runs = Segments(out);
    ASSERT_EQ(runs.size(), 1u) << "the clip goes on from where it was, not from its start";
    // The frame at which the rate changes depends on timing, so pitch is measured over the first
    // and the last 4000 frames, well away from it. At rate 2 a half wave of 50 frames takes 25.
    EXPECT_NEAR(HalfPeriod(out, runs[0].first, runs[0].first + 4000), 50.0, 0.5);
    EXPECT_NEAR(HalfPeriod(out, runs[0].second - 4000, runs[0].second), 25.0, 0.5) << "an octave up";

    // A slower rate stretches a clip that plays once.
    backend.reset();
    // The new device writes to the same path; the first recording must not be mistaken for the
    // second.
    std::remove(output.c_str());
    std::string error;
    backend = SdlMixerAudioBackend::Open(error);
    ASSERT_TRUE(backend) << error;
    auto shortClip = Square(4410, 50, 8000);
    voice = backend->Play(shortClip, 1.0f, Looping::Once, 0.5f);
    WaitEnd(voice);
    Sleep(0.05);
    const auto slow = Output();
    const auto slowRuns = Segments(slow);
    ASSERT_EQ(slowRuns.size(), 1u);
    // 4410 frames at rate 0.5 last 4410 / 0.5 = 8820.
    EXPECT_NEAR(slowRuns[0].second - slowRuns[0].first, 8820, 2);
}

TEST_F(SdlMixerDiskTest, VoiceAndMasterVolumesScaleTheOutput) {
    ASSERT_TRUE(backend);
    auto clip = Square(4410, 50, 16000);
    auto play = [&](float volume) {
        VoiceId v = backend->Play(clip, volume, Looping::Once);
        WaitEnd(v);
        Sleep(0.1);
    };
    play(1.0f);
    play(0.5f);
    backend->SetMasterVolume(0.5f);
    EXPECT_EQ(backend->masterVolume(), 0.5f);
    play(1.0f);
    play(0.5f);
    // A voice's volume may change while it plays.
    backend->SetMasterVolume(1.0f);
    VoiceId v = backend->Play(clip, 1.0f, Looping::Loop);
    backend->SetVolume(v, 0.25f);
    Sleep(0.2);
    backend->Stop(v);
    Sleep(0.05);
    const auto out = Output();
    const auto runs = Segments(out);
    ASSERT_EQ(runs.size(), 5u);
    // 16000 times voice volume times master volume: 1 x 1, 0.5 x 1, 1 x 0.5, 0.5 x 0.5, and 0.25 x
    // 1 for the loop.
    const int expected[] = {16000, 8000, 8000, 4000, 4000};
    for (size_t i = 0; i < 5; ++i) {
        EXPECT_NEAR(Peak(out, runs[i]), expected[i], 1) << "segment " << i;
    }
}

TEST_F(SdlMixerDiskTest, VoicesTogetherNeverReachFullScale) {
    ASSERT_TRUE(backend);
    // Four loud voices at once, started a little apart as the coins of a deal are, with a quiet
    // one under them: their sum is four times full scale.
    auto loud = Square(22050, 60, 30000);
    // Four times as long as a loud clip, so it still sounds alone after the last of them has
    // ended.
    auto quiet = Square(88200, 40, 3000);
    VoiceId under = backend->Play(quiet, 1.0f, Looping::Once);
    std::vector<VoiceId> voices;
    for (int i = 0; i < 4; ++i) {
        voices.push_back(backend->Play(loud, 1.0f, Looping::Once));
        Sleep(0.02);
    }
    for (VoiceId v : voices) {
        WaitEnd(v);
    }
    WaitEnd(under);
    Sleep(0.05);
    const auto out = Output();
    long clipped = 0;
    int peak = 0;
    for (int16_t s : out) {
        clipped += (s >= 32767 || s <= -32767) ? 1 : 0;
        peak = std::max(peak, std::abs(static_cast<int>(s)));
    }
    EXPECT_EQ(clipped, 0) << "samples at full scale";
    EXPECT_GT(peak, 20000) << "still loud";
    // Once the loud voices are gone the quiet one comes back to its own level.
    const auto runs = Segments(out);
    ASSERT_FALSE(runs.empty());
    // The last 2000 frames hold only the quiet voice. A peak of 3000 there shows that whatever
    // held the loud sum down no longer acts on it.
    const long tail = runs.back().second;
    EXPECT_NEAR(Peak(out, {tail - 2000, tail}), 3000, 1);
}

// Needs no recording, so it does without the fixture and sets the driver itself.
TEST(SdlMixerClipLength, GeneratedFilesHaveTheLengthSdlDecodes) {
    ::setenv("SDL_AUDIODRIVER", "dummy", 1);
    std::string error;
    auto backend = SdlMixerAudioBackend::Open(error);
    ASSERT_TRUE(backend) << error;
    for (const char* name : {"click.wav", "button.wav", "domino_click.wav", "coin.wav", "aplo.wav",
                             "music_1.ogg", "music_2.ogg"}) {
        SCOPED_TRACE(name);
        const std::string path = std::string(CARDROW_BINARY_DIR "/data/audio/") + name;
        auto clip = AudioClip::FromFile(path, name, error);
        ASSERT_TRUE(clip) << error;
        const double decoded = SdlMixerAudioBackend::DecodedLength(path);
        EXPECT_NEAR(clip->length, decoded, 1e-4);
        // The length is checked twice: as FromFile reports it, and as computed once the samples
        // are loaded.
        ASSERT_TRUE(clip->LoadSamples());
        EXPECT_NEAR(clip->ComputedLength(), decoded, 1e-4);
    }
    backend.reset();
    ::unsetenv("SDL_AUDIODRIVER");
}

}  // namespace
