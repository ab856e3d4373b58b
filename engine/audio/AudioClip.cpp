#include "engine/audio/AudioClip.h"

#include "engine/audio/WavFile.h"
#include "engine/core/Debug.h"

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
    clip->length = static_cast<float>(static_cast<double>(format.frames) / format.frequency);
    return clip;
}

bool AudioClip::LoadSamples() {
    if (!samples.empty()) {
        return true;
    }
    if (file.empty()) {
        return false;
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
