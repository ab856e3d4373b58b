/*
 * Builds clips from WAV or Ogg files and gives a player one view of their samples. The factories
 * take just the format and length: a WAV clip gets its samples from LoadSamples, while an Ogg clip
 * keeps its stream and fills it through DecodeTo. Samples() hides which store holds the sound, so
 * a WAV clip reads as empty until LoadSamples has succeeded.
 */
#include "engine/audio/AudioClip.h"

#include <bit>

#include "engine/audio/OggStream.h"
#include "engine/audio/WavFile.h"
#include "engine/core/Debug.h"
#include "engine/platform/MappedFile.h"

namespace tessel {

std::shared_ptr<AudioClip> AudioClip::FromWavFile(const std::string& path, const std::string& name,
                                                  std::string& error) {
    WavFile::Format format;
    if (!WavFile::ReadFormat(path, format, error)) {
        return nullptr;
    }
    auto clip = std::make_shared<AudioClip>();
    clip->name = name;
    clip->file = path;
    clip->frequency = format.frequency;
    clip->channels = format.channels;
    // Divided as doubles and narrowed last, so large frame counts keep their precision: 66150
    // frames at 44100 give 1.5 seconds.
    clip->length = static_cast<float>(static_cast<double>(format.frames) / format.frequency);
    return clip;
}

std::shared_ptr<AudioClip> AudioClip::FromOggFile(const std::string& path, const std::string& name,
                                                  std::string& error) {
    std::shared_ptr<OggStream> stream = OggStream::Open(path, error);
    if (!stream) {
        return nullptr;
    }
    auto clip = std::make_shared<AudioClip>();
    clip->name = name;
    clip->file = path;
    clip->frequency = stream->frequency();
    clip->channels = stream->channels();
    clip->length = static_cast<float>(static_cast<double>(stream->frames()) / stream->frequency());
    clip->ogg_ = std::move(stream);
    return clip;
}

std::shared_ptr<AudioClip> AudioClip::FromFile(const std::string& path, const std::string& name,
                                               std::string& error) {
    // The match is case-sensitive and needs a name before the extension, so "a.OGG" is opened as
    // WAV.
    const bool ogg = path.size() > 4 && path.compare(path.size() - 4, 4, ".ogg") == 0;
    return ogg ? FromOggFile(path, name, error) : FromWavFile(path, name, error);
}

void AudioClip::DecodeTo(std::size_t frames) {
    if (ogg_) {
        ogg_->DecodeTo(frames);
    }
}

std::span<const int16_t> AudioClip::Samples() const {
    if (ogg_) {
        return ogg_->Samples();
    }
    if (mapped_) {
        return mappedSamples_;
    }
    return samples;
}

bool AudioClip::MapSamples() {
    // The file's bytes are the samples only on a little-endian machine, and only when aligned.
    if constexpr (std::endian::native != std::endian::little) {
        return false;
    }
    WavFile::Format format;
    uint64_t offset = 0;
    std::string error;
    // An odd offset would misalign the 16-bit samples; LoadSamples then falls back to copying
    // them.
    if (!WavFile::Locate(file, format, offset, error) || offset % alignof(int16_t) != 0) {
        return false;
    }
    auto mapped = MappedFile::Open(file, error);
    // Samples, not frames: 1000 stereo frames make 2000 samples, or 4000 bytes that must lie
    // inside the mapping.
    const auto count = static_cast<std::size_t>(format.frames) * static_cast<std::size_t>(format.channels);
    if (!mapped || offset + count * sizeof(int16_t) > mapped->size() || count == 0) {
        return false;
    }
    frequency = format.frequency;
    channels = format.channels;
    // The span points into the mapping, which mapped_ keeps alive. The clip's fields change only
    // from here on, after every check has passed.
    mappedSamples_ = {reinterpret_cast<const int16_t*>(mapped->data() + offset), count};
    mapped_ = std::move(mapped);
    return true;
}

bool AudioClip::LoadSamples() {
    // An Ogg clip returns here, since its buffer has its full size before anything is decoded.
    if (!Samples().empty()) {
        return true;
    }
    if (file.empty()) {
        return false;
    }
    if (MapSamples()) {
        return true;
    }
    WavFile::Format format;
    std::string error;
    if (!WavFile::Read(file, format, samples, error)) {
        Debug::LogWarning("Audio clip '" + name + "': " + error);
        file.clear();  // one warning, not one a play
        return false;
    }
    frequency = format.frequency;
    channels = format.channels;
    return !samples.empty();
}

}  // namespace tessel
