#include "engine/audio/AudioSource.h"

#include <algorithm>

namespace tessel {

void AudioSource::SetVolume(float volume) {
    volume_ = std::clamp(volume, 0.0f, 1.0f);
    if (main_) {
        Audio::backend().SetVolume(main_, EffectiveVolume(1.0f));
    }
}

void AudioSource::Play() {
    Stop();
    if (!clip) {
        return;
    }
    main_ = Audio::backend().Play(clip, EffectiveVolume(1.0f), loop ? Looping::Loop : Looping::Once);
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
    auto& backend = Audio::backend();
    oneShots_.erase(
        std::remove_if(oneShots_.begin(), oneShots_.end(), [&](VoiceId v) { return !backend.IsPlaying(v); }),
        oneShots_.end());
    oneShots_.push_back(backend.Play(oneShot, EffectiveVolume(volumeScale), Looping::Once));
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

}  // namespace tessel
