#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Behaviour.h"
#include "engine/core/RandomStream.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"

// Plays the game's sound effects by name and an endless sequence of randomly chosen music tracks.
// It sits on the globals object beside the effects player. One switch turns the effects off and
// also keeps the music sequence from going on; the other stops the music. Music plays while both
// are on: switching either back on starts it again.
class SimpleAudioManager : public tessel::Behaviour {
public:
    bool audioEnabled = true;
    bool musicEnabled = true;
    float musicVolume = 0.5f;
    float soundVolume = 1.0f;  // of the effects, 0 to 1
    std::vector<std::shared_ptr<tessel::AudioClip>> audioClips;
    std::vector<std::shared_ptr<tessel::AudioClip>> musicTracks;
    std::map<std::string, std::shared_ptr<tessel::AudioClip>> clipLinks;
    std::map<std::string, tessel::Ref<tessel::AudioSource>> loopSounds;
    tessel::Ref<tessel::AudioSource> audioSource;
    tessel::Ref<tessel::AudioSource> musicChannel;
    tessel::Coroutine nextTrack;

    // Takes the effects player, adds the music player and names the clips. A clip name given twice
    // throws std::invalid_argument and stops the set-up there.
    void Awake() override;
    // Starts the music and applies the saved "sound" and "music" switches and the saved volumes
    // of the metrics store.
    void Start() override;

    // Plays the named clip once, over whatever else plays. Nothing while effects are off.
    void PlayOneShot(const std::string& name);
    // Starts the named clip looping, once per name. Nothing while effects are off.
    void PlayLoopSound(const std::string& name);
    // Stops and removes the named loop, when it runs.
    void StopLoopSound(const std::string& name);
    // Off also stops and removes every loop; on restarts no loop, and starts the music when it is
    // switched on and not already going.
    void SetAudioOnOff(bool onOff);
    // Off also stops the music; on starts it while effects are on and it is not already going.
    void SetMusicOnOff(bool onOff);
    // The volumes of the effects (loops included) and of the music, 0 to 1, at once.
    void SetSoundVolume(float volume);
    void SetMusicVolume(float volume);
    // Starts a new music sequence in place of the one running, if any.
    void StartMusic();
    // Stops the music player and the music sequence.
    void StopMusic();
    // Test hooks: start and stop the loop "assault-rifle-loop".
    void TestSound();
    void TestSound2();

private:
    // Tracks change after so much game time, which depends on the frame rate: their choice keeps
    // off the general generator, so that it does not move the table's shuffles.
    tessel::RandomStream musicRandom_;
    // A music sequence is playing a track or waiting for its end.
    bool musicGoesOn_ = false;
    // One track, then the next sequence; ends at once while effects are off or without tracks.
    tessel::Routine PlayMusic();
    void ApplySavedSwitches();
    std::shared_ptr<tessel::AudioClip> Clip(const std::string& name) const;
};
