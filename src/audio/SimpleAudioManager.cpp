/*
 * Plays sound effects, loops and a chain of music tracks through separate audio sources. Awake
 * must come first, since it fetches the effects player, creates the music player and fills the
 * name table that the play calls look up. The music is a coroutine that plays one track, waits for
 * its length and starts its successor. Its handle in nextTrack and the flag musicGoesOn_ tell the
 * switches whether there is a sequence to stop or to start.
 */
#include "audio/SimpleAudioManager.h"

#include <algorithm>
#include <stdexcept>

#include "data/DataManager.h"
#include "engine/core/Debug.h"
#include "engine/core/Object.h"
#include "frame/G.h"
#include "frame/Global.h"

using tessel::AudioSource;

void SimpleAudioManager::Awake() {
    audioSource = GetComponent<AudioSource>();
    if (AudioSource* effects = audioSource.get()) {
        effects->SetVolume(soundVolume);
    }
    AudioSource& music = gameObject().AddComponent<AudioSource>();
    music.playOnAwake = tessel::PlayOnAwake::No;
    music.SetVolume(musicVolume);
    musicChannel = music;
    // Empty slots are skipped because the table is keyed by the clip's own name.
    for (const auto& clip : audioClips) {
        if (!clip) {
            continue;
        }
        // emplace leaves an existing entry alone and reports false. With clips "a", "b", "a" the
        // third throws, while the first two stay registered.
        if (!clipLinks.emplace(clip->name, clip).second) {
            throw std::invalid_argument("Duplicate sound name: " + clip->name);
        }
    }
}

void SimpleAudioManager::Start() {
    nextTrack = StartCoroutine(PlayMusic());
    ApplySavedSwitches();
}

// Without a globals object or metrics store the current switches and volumes stay. The settings go
// to the manager registered on the globals object, or to this one when none is registered.
void SimpleAudioManager::ApplySavedSwitches() {
    Global* global = G::O.get();
    DataManager* metrics = global != nullptr ? global->Metrics.get() : nullptr;
    if (metrics == nullptr) {
        return;
    }
    const int sound = metrics->GetVariable("sound").Integer();
    const int music = metrics->GetVariable("music").Integer();
    SimpleAudioManager* target = global->SimpleAudioManager.get();
    if (target == nullptr) {
        target = this;
    }
    target->SetSoundVolume(metrics->GetVariable("sound_volume").number);
    target->SetMusicVolume(metrics->GetVariable("music_volume").number);
    // The switches change only when both saved values are 0 or 1. With music 1 and sound 2 neither
    // branch runs, though the volumes above are already set.
    if (music == 0 && (sound == 0 || sound == 1)) {
        // Music goes off first, so that SetAudioOnOff(true) finds musicEnabled false and does not
        // start a track.
        target->SetMusicOnOff(false);
        target->SetAudioOnOff(sound == 1);
    } else if (music == 1 && (sound == 0 || sound == 1)) {
        // Only the field is set, because SetMusicOnOff(true) could start a track before the
        // effects switch is applied. SetAudioOnOff(true) starts the music if needed.
        target->musicEnabled = true;
        target->SetAudioOnOff(sound == 1);
    }
}

tessel::Routine SimpleAudioManager::PlayMusic() {
    // Cleared before the early exits, so a sequence that ends here can be started again by either
    // switch. musicEnabled is not tested; StopMusic ends the sequence by stopping its coroutine.
    musicGoesOn_ = false;
    if (!audioEnabled || musicTracks.empty()) {
        co_return;
    }
    AudioSource* music = musicChannel.get();
    if (music == nullptr) {
        co_return;
    }
    musicGoesOn_ = true;
    const auto& track =
        musicTracks[static_cast<size_t>(musicRandom_.Range(0, static_cast<int>(musicTracks.size())))];
    music->Stop();
    music->clip = track;
    music->loop = false;
    music->Play();
    co_await tessel::WaitForSeconds{track ? track->ComputedLength() : 0.0f};
    // The next sequence takes over from this one, which ends here.
    nextTrack = StartCoroutine(PlayMusic());
}

void SimpleAudioManager::SetMusicOnOff(bool onOff) {
    musicEnabled = onOff;
    if (!onOff) {
        StopMusic();
    } else if (audioEnabled && !musicGoesOn_) {
        StartMusic();
    }
}

void SimpleAudioManager::SetSoundVolume(float volume) {
    soundVolume = std::clamp(volume, 0.0f, 1.0f);
    if (AudioSource* effects = audioSource.get()) {
        effects->SetVolume(soundVolume);
    }
    // Every loop has a player of its own, so the volume must reach each one that still exists.
    for (auto& [name, player] : loopSounds) {
        if (AudioSource* loop = player.get()) {
            loop->SetVolume(soundVolume);
        }
    }
}

void SimpleAudioManager::SetMusicVolume(float volume) {
    musicVolume = std::clamp(volume, 0.0f, 1.0f);
    if (AudioSource* music = musicChannel.get()) {
        music->SetVolume(musicVolume);
    }
}

void SimpleAudioManager::StopMusic() {
    if (AudioSource* music = musicChannel.get()) {
        music->Stop();
    }
    // Stopping the player alone would leave the coroutine waiting, and it would start the next
    // track.
    if (nextTrack) {
        StopCoroutine(nextTrack);
        nextTrack = {};
    }
    // A stopped coroutine cannot clear the flag itself, and a flag left true would keep both
    // switches from restarting the music.
    musicGoesOn_ = false;
}

void SimpleAudioManager::StartMusic() {
    // Two sequences would cut each other's tracks short on the one music player.
    if (nextTrack) {
        StopCoroutine(nextTrack);
        nextTrack = {};
    }
    nextTrack = StartCoroutine(PlayMusic());
}

void SimpleAudioManager::SetAudioOnOff(bool onOff) {
    // Switching off does not cut the current track. PlayMusic sees the switch when the next track
    // is due and ends there.
    audioEnabled = onOff;
    if (onOff) {
        // The sequence ended while effects were off; nothing else would start it again.
        if (musicEnabled && !musicGoesOn_) {
            StartMusic();
        }
        return;
    }
    // The loops are taken out before they are destroyed, so loopSounds never lists a player that
    // is being removed. The clear is needed because a moved-from map has no guaranteed content.
    auto loops = std::move(loopSounds);
    loopSounds.clear();
    for (auto& [name, player] : loops) {
        if (AudioSource* source = player.get()) {
            source->Stop();
            tessel::Destroy(*source);
        }
    }
}

std::shared_ptr<tessel::AudioClip> SimpleAudioManager::Clip(const std::string& name) const {
    auto it = clipLinks.find(name);
    if (it == clipLinks.end()) {
        tessel::Debug::Log("No such sound: " + name);
        return nullptr;
    }
    return it->second;
}

void SimpleAudioManager::PlayOneShot(const std::string& name) {
    if (!audioEnabled) {
        return;
    }
    auto clip = Clip(name);
    if (!clip) {
        return;
    }
    if (AudioSource* source = audioSource.get()) {
        source->PlayOneShot(clip, 1.0f);
    }
}

void SimpleAudioManager::PlayLoopSound(const std::string& name) {
    if (!audioEnabled) {
        return;
    }
    auto clip = Clip(name);
    // A second start under the same name is ignored, since overwriting the entry would lose the
    // reference StopLoopSound needs to stop the first player.
    if (!clip || loopSounds.contains(name)) {
        return;
    }
    AudioSource& player = gameObject().AddComponent<AudioSource>();
    player.playOnAwake = tessel::PlayOnAwake::No;
    player.clip = clip;
    player.loop = true;
    player.SetVolume(soundVolume);
    player.Play();
    loopSounds[name] = player;
}

void SimpleAudioManager::StopLoopSound(const std::string& name) {
    auto it = loopSounds.find(name);
    if (it == loopSounds.end()) {
        return;
    }
    // Copied before the erase, which invalidates the iterator.
    tessel::Ref<AudioSource> player = it->second;
    loopSounds.erase(it);
    if (AudioSource* source = player.get()) {
        source->Stop();
        tessel::Destroy(*source);
    }
}

void SimpleAudioManager::TestSound() {
    PlayLoopSound("assault-rifle-loop");
}

void SimpleAudioManager::TestSound2() {
    StopLoopSound("assault-rifle-loop");
}
