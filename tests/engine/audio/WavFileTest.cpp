/*
 * Writes small wav files and reads them back both through WavFile and through AudioClip, then
 * alters the bytes of a good file to see what is refused and what is still played. WavFile::Read
 * fills a vector at once, while a clip is opened first and gives its samples after LoadSamples;
 * the two are held to the same values. Each test has its own temporary folder.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/WavFile.h"
#include "support/TempFolder.h"

using namespace tessel;

namespace {

void WriteBytes(const std::string& path, const std::vector<unsigned char>& bytes) {
    std::FILE* f = std::fopen(path.c_str(), "wb");
    // ASSERT leaves only this helper when it fails; the calling test carries on.
    ASSERT_NE(f, nullptr);
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
}

std::vector<unsigned char> ReadBytes(const std::string& path) {
    std::vector<unsigned char> bytes;
    if (std::FILE* f = std::fopen(path.c_str(), "rb")) {
        // Kept as int so that EOF stays distinct from the byte 0xFF.
        int c;
        while ((c = std::fgetc(f)) != EOF) {
            bytes.push_back(static_cast<unsigned char>(c));
        }
        std::fclose(f);
    }
    return bytes;
}

std::vector<int16_t> Played(const AudioClip& clip) {
    const auto samples = clip.Samples();
    return {samples.begin(), samples.end()};
}

void ExpectClipPlays(const std::string& path, const std::vector<int16_t>& samples) {
    std::string error;
    auto clip = AudioClip::FromWavFile(path, "case", error);
    // The && keeps LoadSamples from being called on a null clip.
    ASSERT_TRUE(clip && clip->LoadSamples()) << error;
    EXPECT_EQ(Played(*clip), samples) << "a clip plays what a read gives";
}

TEST(WavFile, WrittenSamplesReadBackWithTheirFormatAndLength) {
    testing_support::TempFolder folder;
    // Holds both ends of the 16-bit range, and an even count so that the same data makes 8 mono or
    // 4 stereo frames.
    const std::vector<int16_t> samples = {0, 1, -1, 32767, -32768, 1234, -4321, 7};
    for (int channels : {1, 2}) {
        const std::string path = folder / ("clip" + std::to_string(channels) + ".wav");
        std::string error;
        ASSERT_TRUE(WavFile::Write(path, 22050, channels, samples, error)) << error;
        WavFile::Format format;
        std::vector<int16_t> back;
        ASSERT_TRUE(WavFile::Read(path, format, back, error)) << error;
        EXPECT_EQ(back, samples);
        EXPECT_EQ(format.frequency, 22050);
        EXPECT_EQ(format.channels, channels);
        EXPECT_EQ(format.frames, 8 / channels);

        auto clip = AudioClip::FromWavFile(path, "tick", error);
        ASSERT_TRUE(clip) << error;
        EXPECT_TRUE(clip->samples.empty()) << "samples wait for the first play";
        EXPECT_FLOAT_EQ(clip->length, (8.0f / channels) / 22050);
        ASSERT_TRUE(clip->LoadSamples());
        EXPECT_EQ(Played(*clip), samples);
        EXPECT_TRUE(clip->samples.empty()) << "the file's pages are played, not a copy";
    }
}

TEST(WavFile, DamagedOrForeignFilesAreRefusedAndShortDataIsCut) {
    testing_support::TempFolder folder;
    const std::string good = folder / "good.wav";
    std::string error;
    ASSERT_TRUE(WavFile::Write(good, 44100, 1, {1, 2, 3, 4, 5, 6}, error));
    const std::vector<unsigned char> bytes = ReadBytes(good);
    // A 44-byte header and six 16-bit samples. The cases below patch fixed offsets, so they rely
    // on this layout.
    ASSERT_EQ(bytes.size(), 44u + 12u);

    struct Case {
        const char* name;
        std::vector<unsigned char> bytes;
        bool readable;
        long long frames;
    };
    // Returns a copy of the good file with part written over it from at. The size does not change,
    // so part has to fit within the file.
    auto with = [&](size_t at, std::vector<unsigned char> part) {
        std::vector<unsigned char> b = bytes;
        std::copy(part.begin(), part.end(), b.begin() + static_cast<long>(at));
        return b;
    };
    // In this header byte 0 starts the RIFF tag, 20 the format code (1 is plain PCM) and 34 the
    // bits per sample. Cutting at 36 drops the data chunk altogether. Taking 5 of the 12 data
    // bytes leaves 7: three whole samples, with the odd byte ignored.
    const std::vector<Case> cases = {
        {"not RIFF", with(0, {'R', 'I', 'F', 'X'}), false, 0},
        {"8-bit samples", with(34, {8, 0}), false, 0},
        {"compressed", with(20, {2, 0}), false, 0},
        {"header only", std::vector<unsigned char>(bytes.begin(), bytes.begin() + 36), false, 0},
        {"data cut short", std::vector<unsigned char>(bytes.begin(), bytes.end() - 5), true, 3},
        {"unknown chunk first",
         [&] {
             // The extra chunk goes in after the 12-byte RIFF header. It declares 3 bytes but
             // takes up 4, as RIFF chunks are padded to even length; a reader that skipped only 3
             // would lose its place.
             std::vector<unsigned char> b(bytes.begin(), bytes.begin() + 12);
             b.insert(b.end(), {'L', 'I', 'S', 'T', 3, 0, 0, 0, 'a', 'b', 'c', 0});
             b.insert(b.end(), bytes.begin() + 12, bytes.end());
             return b;
         }(),
         true, 6},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = folder / "case.wav";
        WriteBytes(path, c.bytes);
        WavFile::Format format;
        std::vector<int16_t> samples;
        // Emptied for each case, so a refusal has to supply its own message and cannot pass on an
        // earlier one.
        error.clear();
        EXPECT_EQ(WavFile::Read(path, format, samples, error), c.readable) << error;
        if (c.readable) {
            EXPECT_EQ(format.frames, c.frames);
            EXPECT_EQ(samples.size(), static_cast<size_t>(c.frames));
            ExpectClipPlays(path, samples);
        } else {
            EXPECT_FALSE(error.empty());
        }
    }
    EXPECT_FALSE(AudioClip::FromWavFile(folder / "missing.wav", "x", error));
    EXPECT_NE(error.find("missing.wav"), std::string::npos);
}

}  // namespace
