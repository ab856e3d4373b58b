#pragma once

#include <string>
#include <vector>

#include "engine/audio/AudioBackend.h"

namespace tessel {

// Plays nothing and records every request, for tests and headless runs. A voice counts as
// playing until its clip's length has passed in unscaled time, or for ever when looping.
class NullAudioBackend : public AudioBackend {
public:
    struct Played {
        std::string clip;
        float volume = 1.0f;
        Looping looping = Looping::Once;
        double startedAt = 0.0;
    };

    VoiceId Play(const std::shared_ptr<AudioClip>& clip, float volume, Looping looping) override;
    void Stop(VoiceId voice) override;
    void SetVolume(VoiceId voice, float volume) override;
    bool IsPlaying(VoiceId voice) const override;

    const std::vector<Played>& played() const { return played_; }
    int stopCount() const { return stops_; }
    void Clear();

private:
    struct Voice {
        unsigned long long id;
        double endsAt;  // negative: loops
        float volume;
        bool stopped;
    };
    std::vector<Played> played_;
    std::vector<Voice> voices_;
    unsigned long long lastId_ = 0;
    int stops_ = 0;
};

}  // namespace tessel
