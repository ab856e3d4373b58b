#pragma once

#include <memory>
#include <vector>

#include "engine/audio/AudioBackend.h"
#include "engine/audio/AudioClip.h"
#include "engine/core/Behaviour.h"

namespace tessel {

enum class PlayOnAwake { No, Yes };

// Plays clips on its object: one main clip (Play / Stop, loop, volume) and any number of
// one-shots on top. Stops everything when disabled or destroyed.
class AudioSource : public Behaviour {
public:
    std::shared_ptr<AudioClip> clip;
    bool loop = false;
    bool mute = false;
    PlayOnAwake playOnAwake = PlayOnAwake::No;

    float volume() const { return volume_; }
    void SetVolume(float volume);
    // Playback rate of the main clip and the one-shots, 1 as recorded; it changes what is playing
    // at once. Clamped to the backend's range.
    float pitch() const { return pitch_; }
    void SetPitch(float pitch);

    void Play();
    void Stop();
    // Plays the clip once at volume × volumeScale, beside the main clip.
    void PlayOneShot(const std::shared_ptr<AudioClip>& oneShot, float volumeScale = 1.0f);
    // The main clip is playing.
    bool isPlaying() const;

    void Awake() override;
    void OnDisable() override;

private:
    void ForgetEndedOneShots();
    float EffectiveVolume(float scale) const { return mute ? 0.0f : volume_ * scale; }

    float volume_ = 1.0f;
    float pitch_ = 1.0f;
    VoiceId main_;
    std::vector<VoiceId> oneShots_;
};

}  // namespace tessel
