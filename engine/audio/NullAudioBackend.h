#pragma once

#include <string>
#include <vector>

#include "engine/audio/AudioBackend.h"

namespace tessel {

// Plays nothing and records every request, for tests and headless runs. A voice counts as
// playing until its clip has run through at its rate in unscaled time, or for ever when looping.
class NullAudioBackend : public AudioBackend {
public:
    struct Played {
        std::string clip;
        float volume = 1.0f;
        Looping looping = Looping::Once;
        double startedAt = 0.0;
        VoiceId voice;
        float rate = 1.0f;
    };

    using AudioBackend::Play;
    VoiceId Play(const std::shared_ptr<AudioClip>& clip, float volume, Looping looping, float rate) override;
    void Stop(VoiceId voice) override;
    void SetVolume(VoiceId voice, float volume) override;
    void SetRate(VoiceId voice, float rate) override;
    bool IsPlaying(VoiceId voice) const override;
    void SetMasterVolume(float volume) override;
    float masterVolume() const override { return master_; }

    const std::vector<Played>& played() const { return played_; }
    int stopCount() const { return stops_; }
    // The voice's present volume and rate; 0 for a voice never started.
    float VolumeOf(VoiceId voice) const;
    float RateOf(VoiceId voice) const;
    // Names of the clips of the voices playing now, in the order they started.
    std::vector<std::string> PlayingClips() const;
    void Clear();

private:
    struct Voice {
        unsigned long long id;
        std::string clip;
        double remaining;  // seconds of the clip still to play at rate 1; negative: loops
        double since;      // unscaled time at which `remaining` was taken
        float volume;
        float rate;
        bool stopped;
    };
    const Voice* Find(VoiceId voice) const;
    static bool Running(const Voice& v, double now);

    std::vector<Played> played_;
    std::vector<Voice> voices_;
    unsigned long long lastId_ = 0;
    int stops_ = 0;
    float master_ = 1.0f;
};

}  // namespace tessel
