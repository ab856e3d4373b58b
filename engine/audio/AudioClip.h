#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "engine/scene/Asset.h"

namespace tessel {

class MappedFile;
class OggStream;

// A sound: 16-bit signed samples at `frequency`, interleaved over `channels`. A clip made from a
// WAV file knows its format and length at once and maps the file on first play, so its samples stay
// the file's pages (read in as they play, never copied); a clip with only a length serves a backend
// that plays nothing (tests).
class AudioClip : public Asset {
public:
    int frequency = 44100;
    int channels = 2;
    std::vector<int16_t> samples;  // interleaved, for a clip made in memory
    float length = 0.0f;           // seconds
    std::string file;              // WAV file the samples come from, when any

    // A clip over a 16-bit PCM WAV file, named `name`; its samples are read by LoadSamples.
    // Empty, with error set, when the file cannot be read or is in another format.
    static std::shared_ptr<AudioClip> FromWavFile(const std::string& path, const std::string& name,
                                                  std::string& error);

    // A clip over an Ogg Vorbis file, named `name`, decoded as it is played (DecodeTo). Empty, with
    // error set, when the file cannot be read as one.
    static std::shared_ptr<AudioClip> FromOggFile(const std::string& path, const std::string& name,
                                                  std::string& error);
    // FromOggFile for a name ending in ".ogg", else FromWavFile.
    static std::shared_ptr<AudioClip> FromFile(const std::string& path, const std::string& name,
                                               std::string& error);

    // Maps (or where it cannot, reads) the samples of `file` when they are not there yet. False when
    // there are none.
    bool LoadSamples();
    // Makes the first `frames` frames of Samples() hold the sound; the player calls it before it
    // reads them. Only an Ogg clip has work to do. Called by one thread at a time.
    void DecodeTo(std::size_t frames);
    // The samples to play: the mapped file's, else `samples`.
    std::span<const int16_t> Samples() const;

    // Length from the samples when there are any.
    float ComputedLength() const {
        const std::size_t count = Samples().size();
        if (count == 0 || frequency <= 0 || channels <= 0) {
            return length;
        }
        return static_cast<float>(count) / static_cast<float>(channels * frequency);
    }

private:
    bool MapSamples();

    std::shared_ptr<const MappedFile> mapped_;
    std::shared_ptr<OggStream> ogg_;
    std::span<const int16_t> mappedSamples_;
};

}  // namespace tessel
