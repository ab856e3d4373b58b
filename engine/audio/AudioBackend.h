#pragma once

#include <memory>

#include "engine/audio/AudioClip.h"

namespace tessel {

// Identifies one playing voice of a backend. Id 0 means none.
struct VoiceId {
    unsigned long long id = 0;
    explicit operator bool() const { return id != 0; }
    bool operator==(const VoiceId&) const = default;
};

enum class Looping { Once, Loop };

// What actually makes sound. The engine holds one; AudioSource talks to it. Everything is called
// on the main thread.
class AudioBackend {
public:
    // Slowest and fastest playback rate a voice takes; rates outside are clamped.
    static constexpr float MinRate = 0.0f;
    static constexpr float MaxRate = 4.0f;

    virtual ~AudioBackend() = default;
    // Starts the clip at volume (0 to 1, before the master volume) and playback rate (1 = as
    // recorded; 2 = twice as fast and an octave up).
    virtual VoiceId Play(const std::shared_ptr<AudioClip>& clip, float volume, Looping looping,
                         float rate) = 0;
    VoiceId Play(const std::shared_ptr<AudioClip>& clip, float volume, Looping looping) {
        return Play(clip, volume, looping, 1.0f);
    }
    virtual void Stop(VoiceId voice) = 0;
    virtual void SetVolume(VoiceId voice, float volume) = 0;
    // Changes the rate of a voice while it plays, from where it is.
    virtual void SetRate(VoiceId voice, float rate) = 0;
    virtual bool IsPlaying(VoiceId voice) const = 0;
    // Scales every voice, 0 to 1.
    virtual void SetMasterVolume(float volume) = 0;
    virtual float masterVolume() const = 0;
};

// The process-wide backend; a NullAudioBackend until one is installed.
class Audio {
public:
    static AudioBackend& backend();
    static void SetBackend(std::shared_ptr<AudioBackend> backend);
};

}  // namespace tessel
