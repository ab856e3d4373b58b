#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>

namespace tessel {

// An Ogg Vorbis file decoded as it is played: the format and length are read at once, the samples
// into a buffer of the whole length whose pages are only touched as they are decoded.
class OggStream {
public:
    // Empty, with error set, when the file cannot be opened as Ogg Vorbis.
    static std::unique_ptr<OggStream> Open(const std::string& path, std::string& error);
    ~OggStream();
    OggStream(const OggStream&) = delete;
    OggStream& operator=(const OggStream&) = delete;

    int frequency() const { return frequency_; }
    int channels() const { return channels_; }
    std::size_t frames() const { return frames_; }

    // Decodes until at least `frames` frames (or the whole file) are there; the samples after the
    // decoded ones read as silence. Called by the one thread that reads the samples.
    void DecodeTo(std::size_t frames);
    // Interleaved 16-bit samples, frames() long.
    std::span<const int16_t> Samples() const;

private:
    OggStream() = default;

    struct File;
    std::unique_ptr<File> file_;
    int frequency_ = 0;
    int channels_ = 0;
    std::size_t frames_ = 0;
    std::size_t decoded_ = 0;  // frames
    std::unique_ptr<int16_t, void (*)(void*)> samples_{nullptr, nullptr};
};

}  // namespace tessel
