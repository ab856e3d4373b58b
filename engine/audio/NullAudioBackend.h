#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "engine/audio/AudioBackend.h"

namespace tessel {

// Plays nothing and records the requests, for tests and headless runs. A voice counts as
// playing until its clip has run through at its rate in unscaled time, or for ever when looping.
// A long run keeps a bounded record: the last requests, and the voices still playing together with
// the most recent ones that have ended.
class NullAudioBackend : public AudioBackend {
public:
    // Requests kept in played(); older ones are dropped in a batch once there are twice as many.
    static constexpr std::size_t kKeptRequests = 1024;
    // Voices kept beyond those still playing; the longest ended are forgotten first.
    static constexpr std::size_t kKeptEndedVoices = 256;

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

    // The requests in the order they came, the last kKeptRequests at least.
    const std::vector<Played>& played() const { return played_; }
    int stopCount() const { return stops_; }
    // The voice's present volume and rate; 0 for a voice never started or long forgotten.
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
    void ForgetOldest(double now);

    std::vector<Played> played_;
    std::vector<Voice> voices_;
    unsigned long long lastId_ = 0;
    int stops_ = 0;
    float master_ = 1.0f;
};

}  // namespace tessel
