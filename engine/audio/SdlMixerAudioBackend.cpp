/*
 * Mixes voices itself inside SDL2_mixer's post-mix callback. Play, Stop, SetVolume and SetRate
 * edit one list of voices under a mutex; the audio thread takes the same mutex while it sums those
 * voices into a float bus, then has the limiter turn the bus into the 16-bit device buffer. A
 * one-shot that runs out is only flagged there, and a later Play removes it. The callback holds a
 * raw pointer to the mix, so Open registers it once the mix exists and the destructor unregisters
 * it before the mix is freed.
 */
#include "engine/audio/SdlMixerAudioBackend.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <mutex>
#include <vector>

#include "engine/audio/SoftLimiter.h"

namespace tessel {

namespace {

constexpr int OutputChannels = 2;
constexpr int BufferFrames = 1024;

struct Voice {
    unsigned long long id = 0;
    std::shared_ptr<AudioClip> clip;
    double position = 0.0;  // in frames of the clip
    float volume = 1.0f;
    float rate = 1.0f;
    bool loop = false;
    bool ended = false;
};

// Adds the voice's next `frames` frames to `bus`; marks it ended when a clip played once is over.
void Render(Voice& voice, float master, float* bus, int frames) {
    if (voice.ended || !voice.clip || voice.rate <= 0.0f) {
        return;
    }
    // Clip frames per output frame: a 22050 Hz clip at rate 1.5 advances 1.5 * 22050 / 44100 =
    // 0.75. From position 10.5, 1024 frames end at 778.5, so 778 + 2 = 780 clip frames are asked
    // for; the last read, at 777.75, blends frames 777 and 778.
    const double step =
        static_cast<double>(voice.rate) * voice.clip->frequency / SdlMixerAudioBackend::Frequency;
    // A clip decoded as it plays gets the frames this pass reads first.
    voice.clip->DecodeTo(static_cast<std::size_t>(voice.position + step * frames) + 2);
    const std::span<const int16_t> samples = voice.clip->Samples();
    const int channels = voice.clip->channels;
    const long clipFrames = static_cast<long>(samples.size()) / channels;
    // Leaving here also keeps a looping voice from reaching fmod with a zero length, which would
    // make its position NaN.
    if (clipFrames == 0) {
        voice.ended = true;
        return;
    }
    const float gain = voice.volume * master;
    auto sample = [&](long frame, int c) { return static_cast<float>(samples[frame * channels + c]); };
    for (int n = 0; n < frames; ++n) {
        // Tested before the read, so the indices below stay inside the clip. The wrap keeps the
        // fraction and copes with a step longer than the clip: with 100 frames, 100.5 becomes 0.5
        // and 250.5 becomes 50.5.
        if (voice.position >= static_cast<double>(clipFrames)) {
            if (!voice.loop) {
                voice.ended = true;
                return;
            }
            voice.position = std::fmod(voice.position, static_cast<double>(clipFrames));
        }
        const long i = static_cast<long>(voice.position);
        const float fraction = static_cast<float>(voice.position - static_cast<double>(i));
        long next = i + 1;
        // The last frame of a loop blends towards frame 0, so the seam has no jump of its own; a
        // one-shot holds its last frame instead of reading past the end.
        if (next >= clipFrames) {
            next = voice.loop ? 0 : i;
        }
        for (int c = 0; c < OutputChannels; ++c) {
            // A mono clip feeds channel 0 to both outputs; of a clip with more than two channels
            // only the first two are heard.
            const int from = std::min(c, channels - 1);
            const float a = sample(i, from);
            bus[n * OutputChannels + c] += (a + (sample(next, from) - a) * fraction) * gain;
        }
        voice.position += step;
    }
}

}  // namespace

struct SdlMixerAudioBackend::Mix {
    std::mutex mutex;
    std::vector<Voice> voices;  // guarded by mutex; ended voices go on the main thread
    std::atomic<float> master{1.0f};
    // The audio thread's own.
    SoftLimiter limiter{Frequency};
    std::vector<float> bus;

    // The caller must hold the mutex for as long as it uses the result: adding or erasing a voice
    // can move the others.
    Voice* Find(unsigned long long id) {
        auto it = std::find_if(voices.begin(), voices.end(), [id](const Voice& v) { return v.id == id; });
        return it != voices.end() ? &*it : nullptr;
    }

    // The audio thread, after SDL2_mixer has mixed its (unused) channels into silence.
    static void PostMix(void* self, Uint8* stream, int length) {
        // SDL gives the length in bytes, 4 to a stereo frame, so 4096 bytes are 1024 frames.
        static_cast<Mix*>(self)->Render(reinterpret_cast<int16_t*>(stream),
                                        length / static_cast<int>(sizeof(int16_t) * OutputChannels));
    }

    void Render(int16_t* out, int frames) {
        bus.assign(static_cast<size_t>(frames * OutputChannels), 0.0f);
        {
            std::lock_guard lock(mutex);
            const float gain = master.load();
            for (Voice& voice : voices) {
                tessel::Render(voice, gain, bus.data(), frames);
            }
        }
        // Runs even with no voices, because the limiter's delay line still holds the last 64
        // frames and has to play them out. The lock is already released, so callers don't wait for
        // it.
        limiter.Process(bus.data(), out, frames);
    }
};

SdlMixerAudioBackend::SdlMixerAudioBackend() : mix_(std::make_unique<Mix>()) {
    mix_->voices.reserve(64);
    mix_->bus.reserve(BufferFrames * OutputChannels);
}

std::shared_ptr<SdlMixerAudioBackend> SdlMixerAudioBackend::Open(std::string& error) {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        error = std::string("SDL audio: ") + SDL_GetError();
        return nullptr;
    }
    // No format changes allowed: SDL converts to what the hardware takes, and the mix always
    // writes 16-bit stereo at Frequency.
    if (Mix_OpenAudioDevice(Frequency, AUDIO_S16SYS, OutputChannels, BufferFrames, nullptr, 0) != 0) {
        error = std::string("SDL_mixer: ") + Mix_GetError();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return nullptr;
    }
    std::shared_ptr<SdlMixerAudioBackend> backend(new SdlMixerAudioBackend());
    Mix_AllocateChannels(0);
    Mix_SetPostMix(&Mix::PostMix, backend->mix_.get());
    return backend;
}

SdlMixerAudioBackend::~SdlMixerAudioBackend() {
    // Waits for the audio thread to leave the mix before it goes.
    Mix_SetPostMix(nullptr, nullptr);
    Mix_CloseAudio();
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
    // Mix_LoadWAV has converted the file to the open device's format, so a second takes 2 * 2 *
    // 44100 = 176400 bytes, and 352800 bytes are 2 seconds. Without an open device it fails.
    const double seconds = static_cast<double>(chunk->alen) / (2.0 * OutputChannels * Frequency);
    Mix_FreeChunk(chunk);
    return seconds;
}

VoiceId SdlMixerAudioBackend::Play(const std::shared_ptr<AudioClip>& clip, float volume, Looping looping,
                                   float rate) {
    // Loading happens before the lock is taken, so the audio thread doesn't wait for it.
    if (!clip || !clip->LoadSamples()) {
        return {};
    }
    VoiceId id{++lastId_};
    std::vector<Voice> ended;  // their clips are let go of here, not on the audio thread
    {
        std::lock_guard lock(mix_->mutex);
        auto& voices = mix_->voices;
        for (auto it = voices.begin(); it != voices.end();) {
            if (it->ended) {
                ended.push_back(std::move(*it));
                it = voices.erase(it);
            } else {
                ++it;
            }
        }
        Voice voice;
        voice.id = id.id;
        voice.clip = clip;
        voice.volume = std::clamp(volume, 0.0f, 1.0f);
        voice.rate = std::clamp(rate, MinRate, MaxRate);
        voice.loop = looping == Looping::Loop;
        voices.push_back(std::move(voice));
    }
    return id;
}

void SdlMixerAudioBackend::Stop(VoiceId voice) {
    // Declared before the lock because locals are destroyed in reverse order: the mutex is
    // released first.
    std::shared_ptr<AudioClip> clip;  // let go of outside the lock
    std::lock_guard lock(mix_->mutex);
    auto& voices = mix_->voices;
    auto it = std::find_if(voices.begin(), voices.end(), [&](const Voice& v) { return v.id == voice.id; });
    if (it != voices.end()) {
        clip = std::move(it->clip);
        voices.erase(it);
    }
}

void SdlMixerAudioBackend::SetVolume(VoiceId voice, float volume) {
    std::lock_guard lock(mix_->mutex);
    if (Voice* v = mix_->Find(voice.id)) {
        v->volume = std::clamp(volume, 0.0f, 1.0f);
    }
}

void SdlMixerAudioBackend::SetRate(VoiceId voice, float rate) {
    std::lock_guard lock(mix_->mutex);
    if (Voice* v = mix_->Find(voice.id)) {
        v->rate = std::clamp(rate, MinRate, MaxRate);
    }
}

bool SdlMixerAudioBackend::IsPlaying(VoiceId voice) const {
    if (!voice) {
        return false;
    }
    std::lock_guard lock(mix_->mutex);
    const Voice* v = mix_->Find(voice.id);
    return v != nullptr && !v->ended;
}

void SdlMixerAudioBackend::SetMasterVolume(float volume) {
    mix_->master.store(std::clamp(volume, 0.0f, 1.0f));
}

float SdlMixerAudioBackend::masterVolume() const {
    return mix_->master.load();
}

}  // namespace tessel
