/*
 * Drives the audio manager through whole engine frames and checks what reaches the recording
 * backend. A test usually builds the globals scene, saves the switches, and runs one frame in
 * which the manager starts its music and reads those switches; the order matters, because the
 * saved values must be there before that frame. After that the tests call the manager directly and
 * compare the backend's list of plays, the running coroutines and the map of loop players. Time
 * moves only when frames are run, at 60 per second, so track changes fall at predictable moments.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "AudioFixture.h"

using namespace tessel;

namespace audio_tests {
namespace {

// The two saved values, then what the manager should show after its first frame.
struct SwitchCase {
    float sound;
    float music;
    bool audioEnabled;
    bool musicEnabled;
    bool musicPlays;
};

// GoogleTest uses this to describe a failing row; it must stay in the namespace of SwitchCase to
// be found.
std::ostream& operator<<(std::ostream& out, const SwitchCase& c) {
    return out << "sound " << c.sound << ", music " << c.music;
}

// The fixture already derives from ::testing::Test, so only the parameter interface is added;
// TestWithParam would bring in a second Test base.
class SavedSwitches : public AudioFixture, public ::testing::WithParamInterface<SwitchCase> {};

// musicEnabled is false before the start, so a pair that applies nothing shows as false.
TEST_P(SavedSwitches, AreAppliedOnTheFirstFrame) {
    const SwitchCase c = GetParam();
    LoadGlobals([](SimpleAudioManager& m) { m.musicEnabled = false; });
    // Comes after LoadGlobals, since the metrics store is reached through the globals scene, and
    // before the first frame, which reads it.
    SaveSwitches(c.sound, c.music);
    Frames(1);
    EXPECT_EQ(audio->audioEnabled, c.audioEnabled);
    EXPECT_EQ(audio->musicEnabled, c.musicEnabled);
    EXPECT_EQ(MusicPlaying(), c.musicPlays);
    EXPECT_EQ(PlayedCount("track"), 1) << "the first track starts before the switches are read";
    audio->PlayOneShot("coin");
    EXPECT_EQ(PlayedCount("coin"), c.audioEnabled ? 1 : 0);
}

// In the row 0 and 1 the music plays although effects are off, because the first track had already
// begun. In the last two rows nothing is applied: musicEnabled keeps the false set before the
// start, and as nothing stops the track either, it plays on.
INSTANTIATE_TEST_SUITE_P(
    AudioManager, SavedSwitches,
    ::testing::Values(SwitchCase{0, 0, false, false, false}, SwitchCase{1, 0, true, false, false},
                      SwitchCase{1, 1, true, true, true}, SwitchCase{0, 1, false, true, true},
                      // integer parts: 1 and 0
                      SwitchCase{1.9f, 0.5f, true, false, false},
                      // any other pair changes nothing
                      SwitchCase{2, 1, true, false, true}, SwitchCase{1, -1, true, false, true}));

// All of this is in place once the scene is loaded, without a single frame.
TEST_F(AudioFixture, CreationNamesTheClipsAndAddsAQuietMusicPlayer) {
    LoadGlobals();
    ASSERT_TRUE(audio);
    EXPECT_EQ(audio->clipLinks.size(), 4u);
    EXPECT_EQ(audio->clipLinks.at("coin"), audio->audioClips[2]);
    ASSERT_TRUE(audio->audioSource);
    ASSERT_TRUE(audio->musicChannel);
    // Effects and music need players of their own, since each has its own volume.
    EXPECT_NE(audio->audioSource.get(), audio->musicChannel.get());
    EXPECT_EQ(audio->musicChannel->volume(), 0.5f);
    EXPECT_EQ(audio->musicChannel->playOnAwake, PlayOnAwake::No);
    EXPECT_TRUE(backend->played().empty()) << "nothing plays before the first frame";
}

TEST_F(AudioFixture, RepeatedClipNameStopsTheSetUp) {
    LoadGlobals([](SimpleAudioManager& m) {
        m.audioClips = {Clip("click", 0.1f), Clip("coin", 0.5f), Clip("click", 0.2f), Clip("button", 0.05f)};
    });
    EXPECT_TRUE(log->Contains("Duplicate sound name: click"));
    // Names are entered in list order: "click" and "coin" go in, the second "click" ends the work,
    // and "button" is never reached.
    EXPECT_EQ(audio->clipLinks.size(), 2u) << "the clips after the repeated one are not named";
    EXPECT_FALSE(audio->clipLinks.contains("button"));
}

TEST_F(AudioFixture, MusicGoesFromTrackToTrackWhileEffectsAreOn) {
    LoadGlobals();
    SaveSwitches(1, 1);
    Frames(1);
    const double start = Time::timeAsDouble();
    ASSERT_EQ(PlayedCount("track"), 1);
    EXPECT_EQ(backend->played()[0].volume, 0.5f);
    // The track is not looped by the backend; the manager's own sequence starts the next one.
    EXPECT_EQ(backend->played()[0].looping, Looping::Once);
    RunUntil(start, trackLength);
    EXPECT_EQ(PlayedCount("track"), 2) << "the next track starts when the first has run its length";
    RunUntil(start, 2 * trackLength);
    EXPECT_EQ(PlayedCount("track"), 3);
    // A count that grew with each track would mean that old sequences stay alive beside the new
    // one.
    EXPECT_EQ(audio->RunningCoroutineCount(), 1) << "each sequence hands over and ends";
}

TEST_F(AudioFixture, EffectsOffLetTheTrackEndAndOnBringTheMusicBack) {
    LoadGlobals();
    SaveSwitches(0, 1);
    Frames(1);
    const double start = Time::timeAsDouble();
    EXPECT_TRUE(MusicPlaying());
    RunUntil(start, trackLength - 0.1);
    EXPECT_TRUE(MusicPlaying()) << "the first track plays to its end";
    // Six seconds are three track lengths, yet no second track has started: with effects off the
    // sequence ends after the track it is playing.
    RunUntil(start, 3 * trackLength);
    EXPECT_FALSE(MusicPlaying());
    EXPECT_EQ(PlayedCount("track"), 1);

    audio->SetAudioOnOff(true);
    // Checked without running a frame, so the music must start within the call itself.
    EXPECT_EQ(PlayedCount("track"), 2) << "effects back on start the music again";
    EXPECT_TRUE(MusicPlaying());
    // Off and on again while the track plays: the sequence goes on, no second one beside it.
    audio->SetAudioOnOff(false);
    audio->SetAudioOnOff(true);
    EXPECT_EQ(PlayedCount("track"), 2);
    // The second track began about 6 seconds after the start and lasts 2, so the third is due at 8
    // seconds, which is 4 track lengths.
    RunUntil(start, 4 * trackLength);
    EXPECT_EQ(PlayedCount("track"), 3);
    EXPECT_EQ(audio->RunningCoroutineCount(), 1);

    // With the music switched off, effects back on start none.
    audio->SetMusicOnOff(false);
    audio->SetAudioOnOff(false);
    audio->SetAudioOnOff(true);
    // One second of frames gives a wrongly started sequence the chance to show itself.
    Frames(60);
    EXPECT_FALSE(MusicPlaying());
    EXPECT_EQ(PlayedCount("track"), 3);
}

TEST_F(AudioFixture, MusicOffStopsTheFirstTrackAndNoneFollows) {
    LoadGlobals();
    SaveSwitches(1, 0);
    Frames(1);
    const double start = Time::timeAsDouble();
    EXPECT_FALSE(MusicPlaying());
    // Exactly one stop: the track that started in the first frame is ended when the saved switch
    // is applied in that same frame.
    EXPECT_EQ(backend->stopCount(), 1);
    RunUntil(start, 3 * trackLength);
    EXPECT_EQ(PlayedCount("track"), 1);
    EXPECT_EQ(audio->RunningCoroutineCount(), 0);
}

TEST_F(AudioFixture, StartMusicWhileASequenceRunsReplacesIt) {
    LoadGlobals();
    SaveSwitches(1, 1);
    Frames(1);
    const double start = Time::timeAsDouble();
    RunUntil(start, 0.5);
    const double restart = Time::timeAsDouble();
    // Called half a second into the first track, so the old sequence would have moved on at 2.0
    // seconds and the new one is due at about 2.5.
    audio->StartMusic();
    EXPECT_EQ(PlayedCount("track"), 2);
    EXPECT_EQ(audio->RunningCoroutineCount(), 1);
    // At 2.1 seconds the old sequence's moment has passed; a third play here would mean it was
    // still running.
    RunUntil(start, trackLength + 0.1);
    EXPECT_EQ(PlayedCount("track"), 2) << "the replaced sequence does not cut the new track short";
    EXPECT_TRUE(MusicPlaying());
    RunUntil(restart, trackLength);
    EXPECT_EQ(PlayedCount("track"), 3);
    // A sequence can only act on a frame, so the start may be off by one frame of 1/60 second.
    EXPECT_NEAR(backend->played().back().startedAt - restart, trackLength, 1.0 / 60 + 1e-6);
}

TEST_F(AudioFixture, StopMusicEndsTrackAndSequence) {
    LoadGlobals();
    SaveSwitches(1, 1);
    Frames(1);
    audio->StopMusic();
    EXPECT_FALSE(MusicPlaying());
    // Five seconds, more than two track lengths, so a surviving sequence would have started
    // another track.
    Frames(5 * 60);
    EXPECT_EQ(PlayedCount("track"), 1);
    audio->SetAudioOnOff(false);
    audio->SetMusicOnOff(true);
    Frames(60);
    EXPECT_EQ(PlayedCount("track"), 1) << "music on while effects are off only sets the switch";
    // With the music switched off first, turning effects on has nothing to start. That leaves the
    // next call as the only cause of the second play.
    audio->SetMusicOnOff(false);
    audio->SetAudioOnOff(true);
    EXPECT_EQ(PlayedCount("track"), 1);
    audio->SetMusicOnOff(true);
    EXPECT_EQ(PlayedCount("track"), 2) << "music on with effects on starts it";
    // Switching on what is already on must not restart the track.
    audio->SetMusicOnOff(true);
    EXPECT_EQ(PlayedCount("track"), 2) << "once";
}

TEST_F(AudioFixture, VolumesAreSavedAppliedAndChangeWhatPlays) {
    LoadGlobals();
    SaveSwitches(1, 1);
    // Saved before the first frame, like the switches, because the manager takes the volumes over
    // in that frame.
    G::O->Metrics->SetVariable("sound_volume", 0.25f);
    G::O->Metrics->SetVariable("music_volume", 0.75f);
    Frames(1);
    EXPECT_EQ(audio->musicChannel->volume(), 0.75f);
    // Voices are kept by id, so that later volume changes can be checked on sounds already playing
    // and not just on new ones.
    const VoiceId track = backend->played().back().voice;
    audio->PlayOneShot("coin");
    EXPECT_EQ(backend->played().back().volume, 0.25f);
    audio->PlayLoopSound("click");
    const VoiceId loop = backend->played().back().voice;
    EXPECT_EQ(backend->VolumeOf(loop), 0.25f);

    audio->SetSoundVolume(0.5f);
    audio->SetMusicVolume(0.1f);
    EXPECT_EQ(backend->VolumeOf(loop), 0.5f) << "a running loop follows";
    // 0.1 has no exact binary form, hence the tolerant comparison; the other volumes here are
    // exact.
    EXPECT_FLOAT_EQ(backend->VolumeOf(track), 0.1f) << "the playing track follows";
    audio->PlayOneShot("coin");
    EXPECT_EQ(backend->played().back().volume, 0.5f);
    // Out of range on purpose: 3.0 is brought down to 1.0.
    audio->SetSoundVolume(3.0f);
    EXPECT_EQ(audio->soundVolume, 1.0f) << "0 to 1";
}

// An empty track list must not leave a coroutine waiting or looping without end.
TEST_F(AudioFixture, WithoutTracksTheSequenceEndsAtOnce) {
    LoadGlobals([](SimpleAudioManager& m) { m.musicTracks.clear(); });
    SaveSwitches(1, 1);
    Frames(1);
    EXPECT_TRUE(backend->played().empty());
    EXPECT_EQ(audio->RunningCoroutineCount(), 0);
}

TEST_F(AudioFixture, OneShotsOverlapAndUnknownNamesAreLogged) {
    LoadGlobals();
    SaveSwitches(1, 0);
    Frames(1);
    // The first track was started and stopped in the frame above; clearing the record lets the
    // counts below begin at zero.
    backend->Clear();
    audio->PlayOneShot("coin");
    audio->PlayOneShot("coin");
    audio->PlayOneShot("click");
    EXPECT_EQ(backend->PlayingClips(), (std::vector<std::string>{"coin", "coin", "click"}));
    EXPECT_EQ(backend->played()[0].volume, 1.0f);

    log->Clear();
    audio->PlayOneShot("thunder");
    audio->PlayLoopSound("rain");
    // Both ways of playing report an unknown name and then do nothing: no play is recorded and no
    // loop entry is left behind.
    EXPECT_EQ(log->Messages(), (std::vector<std::string>{"No such sound: thunder", "No such sound: rain"}));
    EXPECT_EQ(backend->played().size(), 3u);
    EXPECT_TRUE(audio->loopSounds.empty());

    log->Clear();
    audio->SetAudioOnOff(false);
    audio->PlayOneShot("coin");
    // The same unknown name was logged above. The silence here shows that the switch is tested
    // before the name is looked up.
    audio->PlayOneShot("thunder");
    audio->PlayLoopSound("coin");
    EXPECT_TRUE(log->Messages().empty()) << "with effects off nothing is even looked up";
    EXPECT_EQ(backend->played().size(), 3u);
    EXPECT_TRUE(audio->loopSounds.empty());
}

TEST_F(AudioFixture, LoopsPlayOncePerNameAndStopOnRequest) {
    LoadGlobals();
    SaveSwitches(1, 0);
    Frames(1);
    backend->Clear();
    audio->TestSound();
    // The second call finds the name already in loopSounds and adds neither a player nor a play.
    audio->TestSound();
    ASSERT_EQ(audio->loopSounds.size(), 1u);
    ASSERT_EQ(backend->played().size(), 1u);
    EXPECT_EQ(backend->played()[0].clip, "assault-rifle-loop");
    EXPECT_EQ(backend->played()[0].looping, Looping::Loop);
    // Kept apart from the map, whose entry goes when the loop is stopped; this reference is later
    // used to see the player destroyed.
    Ref<AudioSource> player = audio->loopSounds.at("assault-rifle-loop");
    EXPECT_NE(player.get(), audio->audioSource.get());
    EXPECT_NE(player.get(), audio->musicChannel.get());
    // One second is four times the clip's 0.25 seconds.
    Frames(60);
    EXPECT_TRUE(player->isPlaying()) << "a loop outlasts its clip";

    audio->TestSound2();
    EXPECT_TRUE(audio->loopSounds.empty());
    EXPECT_FALSE(backend->IsPlaying(backend->played()[0].voice));
    // The sound and the map entry end at once, but the player is destroyed only when a frame has
    // run.
    Frames(1);
    EXPECT_FALSE(player) << "the loop's player is destroyed";
    audio->StopLoopSound("assault-rifle-loop");  // no longer running: nothing
    audio->PlayLoopSound("assault-rifle-loop");
    EXPECT_EQ(audio->loopSounds.size(), 1u) << "a stopped loop may start again";
}

TEST_F(AudioFixture, EffectsOffStopEveryLoopAndOnRestartsNone) {
    LoadGlobals();
    SaveSwitches(1, 0);
    Frames(1);
    backend->Clear();
    audio->PlayLoopSound("coin");
    audio->PlayLoopSound("click");
    // Copied before the switch empties the map, as nothing else would lead back to these players.
    std::vector<Ref<AudioSource>> players;
    for (auto& [name, player] : audio->loopSounds) {
        players.push_back(player);
    }
    ASSERT_EQ(players.size(), 2u);
    audio->SetAudioOnOff(false);
    EXPECT_TRUE(audio->loopSounds.empty());
    EXPECT_TRUE(backend->PlayingClips().empty());
    Frames(1);
    EXPECT_TRUE(
        std::none_of(players.begin(), players.end(), [](const Ref<AudioSource>& p) { return bool(p); }));
    audio->SetAudioOnOff(true);
    Frames(10);
    EXPECT_TRUE(audio->loopSounds.empty());
    // Still the two plays from before the switch: loops are forgotten when effects go off, not
    // paused.
    EXPECT_EQ(backend->played().size(), 2u);
}

}  // namespace
}  // namespace audio_tests
