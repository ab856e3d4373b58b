#pragma once

#include <memory>

#include "engine/audio/AudioClip.h"

namespace tessel {

// Identifies one playing voice of a backend. Id 0 means none.
struct VoiceId {
    unsigned long long id = 0;
    explicit operator bool() const { return id != 0; }
};

enum class Looping { Once, Loop };

// What actually makes sound. The engine holds one; AudioSource talks to it.
class AudioBackend {
public:
    virtual ~AudioBackend() = default;
    virtual VoiceId Play(const std::shared_ptr<AudioClip>& clip, float volume, Looping looping) = 0;
    virtual void Stop(VoiceId voice) = 0;
    virtual void SetVolume(VoiceId voice, float volume) = 0;
    virtual bool IsPlaying(VoiceId voice) const = 0;
};

// The process-wide backend; a NullAudioBackend until one is installed.
class Audio {
public:
    static AudioBackend& backend();
    static void SetBackend(std::shared_ptr<AudioBackend> backend);
};

}  // namespace tessel
