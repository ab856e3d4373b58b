#include "engine/audio/NullAudioBackend.h"

#include <algorithm>

#include "engine/core/Time.h"

namespace tessel {

VoiceId NullAudioBackend::Play(const std::shared_ptr<AudioClip>& clip, float volume, Looping looping) {
    if (!clip) {
        return {};
    }
    double now = Time::unscaledTimeAsDouble();
    played_.push_back({clip->name, volume, looping, now});
    VoiceId id{++lastId_};
    voices_.push_back({id.id, looping == Looping::Loop ? -1.0 : now + clip->ComputedLength(), volume, false});
    return id;
}

void NullAudioBackend::Stop(VoiceId voice) {
    for (auto& v : voices_) {
        if (v.id == voice.id && !v.stopped) {
            v.stopped = true;
            ++stops_;
        }
    }
}

void NullAudioBackend::SetVolume(VoiceId voice, float volume) {
    for (auto& v : voices_) {
        if (v.id == voice.id) {
            v.volume = volume;
        }
    }
}

bool NullAudioBackend::IsPlaying(VoiceId voice) const {
    double now = Time::unscaledTimeAsDouble();
    return std::any_of(voices_.begin(), voices_.end(), [&](const Voice& v) {
        return v.id == voice.id && !v.stopped && (v.endsAt < 0 || now < v.endsAt);
    });
}

void NullAudioBackend::Clear() {
    played_.clear();
    voices_.clear();
    stops_ = 0;
}

namespace {

struct BackendSlot {
    std::mutex mutex;
    std::shared_ptr<AudioBackend> backend = std::make_shared<NullAudioBackend>();
};

BackendSlot& Slot() {
    static BackendSlot slot;
    return slot;
}

}  // namespace

AudioBackend& Audio::backend() {
    auto& s = Slot();
    std::lock_guard lock(s.mutex);
    return *s.backend;
}

void Audio::SetBackend(std::shared_ptr<AudioBackend> backend) {
    auto& s = Slot();
    std::lock_guard lock(s.mutex);
    s.backend = backend ? std::move(backend) : std::make_shared<NullAudioBackend>();
}

}  // namespace tessel
