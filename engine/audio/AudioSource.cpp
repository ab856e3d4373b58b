/*
 * Tracks the backend voices started by one source: a single main voice for its own clip and a list
 * of one-shots that may overlap. Play replaces the main voice, while one-shots run until they end
 * or the source is disabled.
 */
#include "engine/audio/AudioSource.h"

#include <algorithm>

namespace tessel {

void AudioSource::SetVolume(float volume) {
    volume_ = std::clamp(volume, 0.0f, 1.0f);
    // Only the main voice follows the change; one-shots keep the volume worked out when they
    // started.
    if (main_) {
        Audio::backend().SetVolume(main_, EffectiveVolume(1.0f));
    }
}

void AudioSource::SetPitch(float pitch) {
    pitch_ = std::clamp(pitch, AudioBackend::MinRate, AudioBackend::MaxRate);
    auto& backend = Audio::backend();
    if (main_) {
        backend.SetRate(main_, pitch_);
    }
    ForgetEndedOneShots();
    for (VoiceId v : oneShots_) {
        backend.SetRate(v, pitch_);
    }
}

void AudioSource::Play() {
    // Stopping comes before the clip check, so playing with no clip set still ends the previous
    // sound.
    Stop();
    if (!clip) {
        return;
    }
    main_ = Audio::backend().Play(clip, EffectiveVolume(1.0f), loop ? Looping::Loop : Looping::Once, pitch_);
}

void AudioSource::Stop() {
    if (main_) {
        Audio::backend().Stop(main_);
        main_ = {};
    }
}

void AudioSource::PlayOneShot(const std::shared_ptr<AudioClip>& oneShot, float volumeScale) {
    if (!oneShot) {
        return;
    }
    // Dropping ended voices on each call keeps the list from growing over a long run of one-shots.
    ForgetEndedOneShots();
    oneShots_.push_back(Audio::backend().Play(oneShot, EffectiveVolume(volumeScale), Looping::Once, pitch_));
}

bool AudioSource::isPlaying() const {
    return main_ && Audio::backend().IsPlaying(main_);
}

void AudioSource::Awake() {
    if (playOnAwake == PlayOnAwake::Yes) {
        Play();
    }
}

void AudioSource::OnDisable() {
    Stop();
    for (VoiceId v : oneShots_) {
        Audio::backend().Stop(v);
    }
    oneShots_.clear();
}

void AudioSource::ForgetEndedOneShots() {
    auto& backend = Audio::backend();
    std::erase_if(oneShots_, [&](VoiceId v) { return !backend.IsPlaying(v); });
}

}  // namespace tessel
