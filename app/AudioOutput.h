#pragma once

#include <memory>

namespace tessel {
class SdlMixerAudioBackend;
}

namespace cardrow {

enum class AudioDevice { None, Default };

// The engine's audio backend for one run: the audio device through SDL2_mixer, or the silent one
// that records what would play. Installed while the object lives.
class AudioOutput {
public:
    // With no device to open the run goes on silent, and the log says so once.
    explicit AudioOutput(AudioDevice device);
    ~AudioOutput();
    AudioOutput(const AudioOutput&) = delete;
    AudioOutput& operator=(const AudioOutput&) = delete;

    // True when sound goes to a device.
    bool audible() const { return static_cast<bool>(device_); }

private:
    std::shared_ptr<tessel::SdlMixerAudioBackend> device_;
};

}  // namespace cardrow
