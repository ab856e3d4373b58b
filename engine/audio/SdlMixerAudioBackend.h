#pragma once

#include <memory>
#include <string>

#include "engine/audio/AudioBackend.h"

namespace tessel {

// Plays through SDL2_mixer on the default audio device. Every voice is rendered by our own mix in
// the mixer's post-mix step: position, rate (resampled), looping, volume and the master volume,
// sample by sample, summed in floating point and passed through a SoftLimiter, so one-shots,
// loops and music overlap freely and no sum clips. (SDL2_mixer's own channels clamp each channel
// and each partial sum to 16 bits, and cannot change a playing channel's rate.)
class SdlMixerAudioBackend : public AudioBackend {
public:
    static constexpr int Frequency = 44100;

    // Opens the device (16-bit stereo at 44.1 kHz; SDL converts for the hardware). Empty, with
    // error set, when there is no device to open.
    static std::shared_ptr<SdlMixerAudioBackend> Open(std::string& error);
    ~SdlMixerAudioBackend() override;
    SdlMixerAudioBackend(const SdlMixerAudioBackend&) = delete;
    SdlMixerAudioBackend& operator=(const SdlMixerAudioBackend&) = delete;

    using AudioBackend::Play;
    // Reads the clip's samples on first play; a clip without samples does not play.
    VoiceId Play(const std::shared_ptr<AudioClip>& clip, float volume, Looping looping, float rate) override;
    void Stop(VoiceId voice) override;
    void SetVolume(VoiceId voice, float volume) override;
    void SetRate(VoiceId voice, float rate) override;
    bool IsPlaying(VoiceId voice) const override;
    void SetMasterVolume(float volume) override;
    float masterVolume() const override;

    // Name of the SDL audio driver in use ("pulseaudio", "alsa", "disk", ...).
    std::string driver() const;
    // Length in seconds of a WAV file as SDL2_mixer itself decodes it; negative when it cannot.
    static double DecodedLength(const std::string& path);

    // The voices and the mix, shared with the audio thread.
    struct Mix;

private:
    SdlMixerAudioBackend();

    std::unique_ptr<Mix> mix_;
    unsigned long long lastId_ = 0;
};

}  // namespace tessel
