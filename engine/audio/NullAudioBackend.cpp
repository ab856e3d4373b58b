/*
 * Simulates playback by arithmetic on the unscaled clock. Play stores each request twice, as a log
 * entry and as a voice with the clip seconds it has left, and whether a voice still runs is worked
 * out on demand from that figure, its start time and its rate. Nothing ticks, so a voice that has
 * run out stays in the list until a later Play trims it. The code at the end holds the current
 * backend for the whole program, a silent one until another is set.
 */
#include "engine/audio/NullAudioBackend.h"

#include <algorithm>
#include <mutex>

#include "engine/core/Time.h"

namespace tessel {

VoiceId NullAudioBackend::Play(const std::shared_ptr<AudioClip>& clip, float volume, Looping looping,
                               float rate) {
    if (!clip) {
        return {};
    }
    const double now = Time::unscaledTimeAsDouble();
    rate = std::clamp(rate, MinRate, MaxRate);
    VoiceId id{++lastId_};
    ForgetOldest(now);
    played_.push_back({clip->name, volume, looping, now, id, rate});
    // -1 marks a loop; a length of 0 or more runs out.
    const double remaining = looping == Looping::Loop ? -1.0 : clip->ComputedLength();
    voices_.push_back({id.id, clip->name, remaining, now, volume, rate, false});
    return id;
}

void NullAudioBackend::ForgetOldest(double now) {
    if (played_.size() >= 2 * kKeptRequests) {
        played_.erase(played_.begin(), played_.end() - static_cast<std::ptrdiff_t>(kKeptRequests));
    }
    if (voices_.size() < 2 * kKeptEndedVoices) {
        return;
    }
    // Voices are in the order they started; of those that have ended, the newest are kept.
    std::size_t ended = 0;
    for (const Voice& v : voices_) {
        ended += Running(v, now) ? 0 : 1;
    }
    // With 512 voices of which 300 have ended, drop is 44: the 44 ended voices that started first
    // go and 468 stay.
    std::size_t drop = ended > kKeptEndedVoices ? ended - kKeptEndedVoices : 0;
    std::erase_if(voices_, [&](const Voice& v) {
        if (drop == 0 || Running(v, now)) {
            return false;
        }
        --drop;
        return true;
    });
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

void NullAudioBackend::SetRate(VoiceId voice, float rate) {
    const double now = Time::unscaledTimeAsDouble();
    for (auto& v : voices_) {
        if (v.id == voice.id) {
            if (v.remaining > 0) {
                // The time played so far is charged at the old rate before the new one applies: a
                // 10 s clip at rate 1, changed to 2 after 4 s, has 6 s left and ends 3 s later.
                // The floor of 0 keeps a finished voice from going negative, which would turn it
                // into a loop.
                v.remaining = std::max(0.0, v.remaining - (now - v.since) * v.rate);
            }
            v.since = now;
            v.rate = std::clamp(rate, MinRate, MaxRate);
        }
    }
}

bool NullAudioBackend::Running(const Voice& v, double now) {
    if (v.stopped) {
        return false;
    }
    return v.remaining < 0 || (now - v.since) * v.rate < v.remaining;
}

bool NullAudioBackend::IsPlaying(VoiceId voice) const {
    const Voice* v = Find(voice);
    return v != nullptr && Running(*v, Time::unscaledTimeAsDouble());
}

void NullAudioBackend::SetMasterVolume(float volume) {
    master_ = std::clamp(volume, 0.0f, 1.0f);
}

const NullAudioBackend::Voice* NullAudioBackend::Find(VoiceId voice) const {
    auto it = std::find_if(voices_.begin(), voices_.end(), [&](const Voice& v) { return v.id == voice.id; });
    return it == voices_.end() ? nullptr : &*it;
}

float NullAudioBackend::VolumeOf(VoiceId voice) const {
    const Voice* v = Find(voice);
    return v != nullptr ? v->volume : 0.0f;
}

float NullAudioBackend::RateOf(VoiceId voice) const {
    const Voice* v = Find(voice);
    return v != nullptr ? v->rate : 0.0f;
}

std::vector<std::string> NullAudioBackend::PlayingClips() const {
    const double now = Time::unscaledTimeAsDouble();
    std::vector<std::string> out;
    for (const auto& v : voices_) {
        if (Running(v, now)) {
            out.push_back(v.clip);
        }
    }
    return out;
}

void NullAudioBackend::Clear() {
    played_.clear();
    voices_.clear();
    // lastId_ carries on, so an id from before the clear cannot match a later voice.
    stops_ = 0;
}

namespace {

struct BackendSlot {
    std::mutex mutex;
    std::shared_ptr<AudioBackend> backend = std::make_shared<NullAudioBackend>();
};

BackendSlot& Slot() {
    // Built on first use, so static initializers elsewhere can already reach it.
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
    // Null puts a fresh silent backend in place, so the slot is never empty.
    s.backend = backend ? std::move(backend) : std::make_shared<NullAudioBackend>();
}

}  // namespace tessel
