/*
 * Plays one-shot effects on one AudioSource, music on a second, and each named loop on a player of
 * its own. Awake sets up the players and the name map that Clip searches, so it must run before a
 * name can be found. Music is a chain of PlayMusic coroutines, each starting its successor, and
 * nextTrack holds the newest so that it can be stopped.
 */
#include "audio/SimpleAudioManager.h"

#include <stdexcept>

#include "data/DataManager.h"
#include "engine/core/Debug.h"
#include "engine/core/Object.h"
#include "frame/G.h"
#include "frame/Global.h"

using tessel::AudioSource;

void SimpleAudioManager::Awake() {
    // Looked up before the music player is added, so it can only find a player that was already
    // there.
    audioSource = GetComponent<AudioSource>();
    AudioSource& music = gameObject().AddComponent<AudioSource>();
    music.playOnAwake = tessel::PlayOnAwake::No;
    music.SetVolume(musicVolume);
    musicChannel = music;
    for (const auto& clip : audioClips) {
        if (!clip) {
            continue;
        }
        // emplace keeps the first clip and returns false for a name already taken.
        if (!clipLinks.emplace(clip->name, clip).second) {
            throw std::invalid_argument("Duplicate sound name: " + clip->name);
        }
    }
}

void SimpleAudioManager::Start() {
    // Started before the switches are applied, so that a saved music value of 0 can stop this
    // sequence.
    nextTrack = StartCoroutine(PlayMusic());
    ApplySavedSwitches();
}

void SimpleAudioManager::ApplySavedSwitches() {
    Global* global = G::O.get();
    DataManager* metrics = global != nullptr ? global->Metrics.get() : nullptr;
    if (metrics == nullptr) {
        return;
    }
    // The cast drops fractions, so 0.5 counts as 0. Only 0 and 1 are acted on: sound 1 with music
    // 2 changes neither switch.
    const int sound = static_cast<int>(metrics->GetVariable("sound").number);
    const int music = static_cast<int>(metrics->GetVariable("music").number);
    SimpleAudioManager* target = global->SimpleAudioManager.get();
    if (target == nullptr) {
        target = this;
    }
    if (music == 0 && (sound == 0 || sound == 1)) {
        target->SetMusicOnOff(false);
        target->SetAudioOnOff(sound == 1);
    } else if (music == 1 && (sound == 0 || sound == 1)) {
        // Only the flag is set, as Start has already begun the music.
        target->musicEnabled = true;
        target->SetAudioOnOff(sound == 1);
    }
}

tessel::Routine SimpleAudioManager::PlayMusic() {
    if (!audioEnabled || musicTracks.empty()) {
        co_return;
    }
    AudioSource* music = musicChannel.get();
    if (music == nullptr) {
        co_return;
    }
    const auto& track =
        musicTracks[static_cast<size_t>(musicRandom_.Range(0, static_cast<int>(musicTracks.size())))];
    music->Stop();
    music->clip = track;
    // No looping: the wait below decides when the next track begins.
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
    }
}

void SimpleAudioManager::StopMusic() {
    if (AudioSource* music = musicChannel.get()) {
        music->Stop();
    }
    // Stopping the player alone would leave the coroutine waiting, and it would start another
    // track after its wait.
    if (nextTrack) {
        StopCoroutine(nextTrack);
        nextTrack = {};
    }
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
    audioEnabled = onOff;
    if (onOff) {
        return;
    }
    // Emptied before the players go; clear() is needed because a moved-from map has no guaranteed
    // content.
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
    // A second player under the same name would replace the first one's reference, leaving that
    // one beyond the reach of StopLoopSound.
    if (!clip || loopSounds.contains(name)) {
        return;
    }
    AudioSource& player = gameObject().AddComponent<AudioSource>();
    player.playOnAwake = tessel::PlayOnAwake::No;
    player.clip = clip;
    player.loop = true;
    player.Play();
    loopSounds[name] = player;
}

void SimpleAudioManager::StopLoopSound(const std::string& name) {
    auto it = loopSounds.find(name);
    if (it == loopSounds.end()) {
        return;
    }
    // Copied out first, because erase destroys the map entry that it points to.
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
