/*
 * Mixes clips in software inside SDL_mixer channel effects. Play claims a free Channel, fills in
 * its voice under the mutex and starts the looping carrier; from then on the audio thread calls
 * Render, which resamples the clip into the buffer and sets ended when it runs out. The audio
 * thread cannot halt its own channel, so an ended voice keeps its channel until the next Play
 * reclaims it. The channel list itself has no lock, so calls to the backend must come from one
 * thread at a time.
 */
#include "engine/audio/SdlMixerAudioBackend.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>

namespace tessel {

namespace {

constexpr int OutputChannels = 2;
constexpr int CarrierFrames = 4096;
// Doubled by FreeChannel whenever all channels are busy.
constexpr int FirstChannelCount = 32;

}  // namespace

struct SdlMixerAudioBackend::Channel {
    int index = 0;
    std::mutex mutex;
    // Everything below is guarded by mutex.
    unsigned long long voice = 0;  // 0: free
    std::shared_ptr<AudioClip> clip;
    double position = 0.0;  // in frames of the clip
    float volume = 1.0f;
    float rate = 1.0f;
    bool loop = false;
    bool ended = false;
    // Points at the backend's master_, so the backend must outlive the rendering.
    const std::atomic<float>* master = nullptr;

    // The audio thread: renders the voice over the carrier's silence.
    static void Effect(int, void* stream, int length, void* self) {
        // length is in bytes and a stereo frame takes 4, so 4096 bytes are 1024 frames.
        static_cast<Channel*>(self)->Render(static_cast<int16_t*>(stream), length / (2 * OutputChannels));
    }

    void Render(int16_t* out, int frames) {
        std::lock_guard lock(mutex);
        // Clearing first means that every early return below leaves silence in the rest of the
        // buffer.
        std::fill(out, out + frames * OutputChannels, int16_t{0});
        // A rate of 0 or less holds the voice where it is: position stands still and ended stays
        // false.
        if (voice == 0 || ended || !clip || rate <= 0.0f) {
            return;
        }
        const std::span<const int16_t> samples = clip->Samples();
        const int channels = clip->channels;
        const long clipFrames = static_cast<long>(samples.size()) / channels;
        if (clipFrames == 0) {
            ended = true;
            return;
        }
        // Clip frames to advance per output frame: a 22050 Hz clip at rate 1 gives 0.5, so each of
        // its frames spans two output frames.
        const double step = static_cast<double>(rate) * clip->frequency / Frequency;
        // Read once per call, so a change of the master volume is heard from the next buffer on.
        const float gain = volume * master->load();
        auto sample = [&](long frame, int c) { return static_cast<float>(samples[frame * channels + c]); };
        for (int n = 0; n < frames; ++n) {
            if (position >= static_cast<double>(clipFrames)) {
                if (!loop) {
                    ended = true;
                    return;
                }
                // Keeps the fraction past the end, so the loop does not drift: 100.5 in a
                // 100-frame clip goes on at 0.5. fmod also copes with a step longer than the whole
                // clip.
                position = std::fmod(position, static_cast<double>(clipFrames));
            }
            const long i = static_cast<long>(position);
            const float fraction = static_cast<float>(position - static_cast<double>(i));
            long next = i + 1;
            if (next >= clipFrames) {
                // The last frame blends into the first when looping; otherwise it blends with
                // itself, as there is nothing after it to read.
                next = loop ? 0 : i;
            }
            for (int c = 0; c < OutputChannels; ++c) {
                // A mono clip feeds its one channel to both sides; of a clip with more than two,
                // only the first two are heard.
                const int from = std::min(c, channels - 1);
                const float a = sample(i, from);
                const float v = (a + (sample(next, from) - a) * fraction) * gain;
                out[n * OutputChannels + c] =
                    static_cast<int16_t>(std::clamp(std::lround(v), -32768L, 32767L));
            }
            position += step;
        }
    }
};

SdlMixerAudioBackend::SdlMixerAudioBackend() = default;

std::shared_ptr<SdlMixerAudioBackend> SdlMixerAudioBackend::Open(std::string& error) {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        error = std::string("SDL audio: ") + SDL_GetError();
        return nullptr;
    }
    // No format changes allowed: SDL converts to what the hardware takes, and the channel effect
    // always sees 16-bit stereo at Frequency.
    if (Mix_OpenAudioDevice(Frequency, AUDIO_S16SYS, OutputChannels, 1024, nullptr, 0) != 0) {
        error = std::string("SDL_mixer: ") + Mix_GetError();
        // No backend object exists yet whose destructor would balance the SDL_InitSubSystem above.
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return nullptr;
    }
    std::shared_ptr<SdlMixerAudioBackend> backend(new SdlMixerAudioBackend());
    backend->carrier_.assign(CarrierFrames * OutputChannels * 2, 0);
    // SDL_mixer keeps a pointer to these bytes and does not copy them, so carrier_ must not be
    // resized while the chunk is in use.
    backend->carrierChunk_ =
        Mix_QuickLoad_RAW(backend->carrier_.data(), static_cast<Uint32>(backend->carrier_.size()));
    Mix_AllocateChannels(FirstChannelCount);
    for (int i = 0; i < FirstChannelCount; ++i) {
        backend->channels_.push_back(std::make_unique<Channel>());
        backend->channels_.back()->index = i;
        backend->channels_.back()->master = &backend->master_;
    }
    return backend;
}

SdlMixerAudioBackend::~SdlMixerAudioBackend() {
    // Playback stops and the device closes before the chunk is freed; the carrier bytes and the
    // channels go last, as members, when the audio thread no longer reads them.
    Mix_HaltChannel(-1);
    Mix_CloseAudio();
    if (carrierChunk_ != nullptr) {
        Mix_FreeChunk(static_cast<Mix_Chunk*>(carrierChunk_));
    }
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

std::string SdlMixerAudioBackend::driver() const {
    const char* name = SDL_GetCurrentAudioDriver();
    return name != nullptr ? name : "";
}

double SdlMixerAudioBackend::DecodedLength(const std::string& path) {
    Mix_Chunk* chunk = Mix_LoadWAV(path.c_str());
    if (chunk == nullptr) {
        return -1.0;
    }
    // Mix_LoadWAV converts to the format of the open device, 176400 bytes a second here, so 352800
    // bytes are 2 s.
    const double seconds = static_cast<double>(chunk->alen) / (2.0 * OutputChannels * Frequency);
    Mix_FreeChunk(chunk);
    return seconds;
}

SdlMixerAudioBackend::Channel* SdlMixerAudioBackend::Find(VoiceId voice) const {
    // 0 marks a free channel, so an empty id would otherwise match the first free one.
    if (!voice) {
        return nullptr;
    }
    for (const auto& channel : channels_) {
        std::lock_guard lock(channel->mutex);
        if (channel->voice == voice.id) {
            return channel.get();
        }
    }
    return nullptr;
}

void SdlMixerAudioBackend::Halt(Channel& channel) {
    // Never while holding the channel's mutex: halting waits for the audio thread, which may be
    // inside this channel's effect.
    Mix_HaltChannel(channel.index);
    std::lock_guard lock(channel.mutex);
    channel.voice = 0;
    channel.clip.reset();
    channel.ended = false;
}

void SdlMixerAudioBackend::Reclaim() {
    for (const auto& channel : channels_) {
        bool ended = false;
        {
            std::lock_guard lock(channel->mutex);
            // The flag is copied out and the lock released, because Halt takes the same mutex
            // itself.
            ended = channel->voice != 0 && channel->ended;
        }
        if (ended) {
            Halt(*channel);
        }
    }
}

int SdlMixerAudioBackend::FreeChannel() {
    Reclaim();
    for (const auto& channel : channels_) {
        std::lock_guard lock(channel->mutex);
        if (channel->voice == 0) {
            return channel->index;
        }
    }
    const int count = static_cast<int>(channels_.size());
    // With 32 busy channels this makes 64 and returns 32, the first new one. Channels are held by
    // pointer, so those already playing keep the address their effect was given.
    Mix_AllocateChannels(2 * count);
    for (int i = count; i < 2 * count; ++i) {
        channels_.push_back(std::make_unique<Channel>());
        channels_.back()->index = i;
        channels_.back()->master = &master_;
    }
    return count;
}

VoiceId SdlMixerAudioBackend::Play(const std::shared_ptr<AudioClip>& clip, float volume, Looping looping,
                                   float rate) {
    // Loading comes before the search for a channel, so a clip without samples takes neither a
    // channel nor an id.
    if (!clip || !clip->LoadSamples()) {
        return {};
    }
    Channel& channel = *channels_[static_cast<size_t>(FreeChannel())];
    VoiceId id{++lastId_};
    {
        std::lock_guard lock(channel.mutex);
        channel.voice = id.id;
        channel.clip = clip;
        channel.position = 0.0;
        channel.volume = std::clamp(volume, 0.0f, 1.0f);
        channel.rate = std::clamp(rate, MinRate, MaxRate);
        channel.loop = looping == Looping::Loop;
        channel.ended = false;
    }
    // The effect goes on before the carrier starts, so not one buffer passes without it; a channel
    // that never started keeps its old effect, which must not render the voice a second time.
    Mix_UnregisterAllEffects(channel.index);
    Mix_RegisterEffect(channel.index, &Channel::Effect, nullptr, &channel);
    if (Mix_PlayChannel(channel.index, static_cast<Mix_Chunk*>(carrierChunk_), -1) < 0) {
        // Frees the channel again, which already carries the new voice.
        Halt(channel);
        return {};
    }
    return id;
}

void SdlMixerAudioBackend::Stop(VoiceId voice) {
    if (Channel* channel = Find(voice)) {
        Halt(*channel);
    }
}

void SdlMixerAudioBackend::SetVolume(VoiceId voice, float volume) {
    if (Channel* channel = Find(voice)) {
        std::lock_guard lock(channel->mutex);
        // Find has released the lock by now, so the id is checked again before the write.
        if (channel->voice == voice.id) {
            channel->volume = std::clamp(volume, 0.0f, 1.0f);
        }
    }
}

void SdlMixerAudioBackend::SetRate(VoiceId voice, float rate) {
    if (Channel* channel = Find(voice)) {
        std::lock_guard lock(channel->mutex);
        if (channel->voice == voice.id) {
            channel->rate = std::clamp(rate, MinRate, MaxRate);
        }
    }
}

bool SdlMixerAudioBackend::IsPlaying(VoiceId voice) const {
    Channel* channel = Find(voice);
    if (channel == nullptr) {
        return false;
    }
    std::lock_guard lock(channel->mutex);
    // A voice that has run out counts as stopped at once, although its channel still loops the
    // carrier until it is reclaimed.
    return channel->voice == voice.id && !channel->ended;
}

void SdlMixerAudioBackend::SetMasterVolume(float volume) {
    master_.store(std::clamp(volume, 0.0f, 1.0f));
}

}  // namespace tessel
