#pragma once

#include <atomic>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "engine/audio/AudioBackend.h"

namespace tessel {

// Plays through SDL2_mixer on the default audio device: every voice has a mixer channel of its
// own, so one-shots, loops and music overlap freely and the mixer sums them. SDL2_mixer cannot
// change the rate of a playing channel, so each channel plays a silent carrier and a channel
// effect renders the voice into it: position, rate (resampled), looping, volume and the master
// volume are ours, sample by sample.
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
    float masterVolume() const override { return master_.load(); }

    // Name of the SDL audio driver in use ("pulseaudio", "alsa", "disk", ...).
    std::string driver() const;
    // Length in seconds of a WAV file as SDL2_mixer itself decodes it; negative when it cannot.
    static double DecodedLength(const std::string& path);

    // One mixer channel's voice, shared with the audio thread under its mutex.
    struct Channel;

private:
    SdlMixerAudioBackend();
    Channel* Find(VoiceId voice) const;
    // Gives back the channels whose voices have ended.
    void Reclaim();
    int FreeChannel();
    void Halt(Channel& channel);

    std::vector<std::unique_ptr<Channel>> channels_;
    std::vector<unsigned char> carrier_;  // silence the channels loop over
    void* carrierChunk_ = nullptr;
    std::atomic<float> master_{1.0f};
    unsigned long long lastId_ = 0;
};

}  // namespace tessel
