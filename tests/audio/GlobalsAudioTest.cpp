/*
 * Loads the registered globals scene with the build's own sounds instead of the fixture's small
 * one, and checks the audio manager before and after its first frame.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "AudioFixture.h"
#include "scenes/Scenes.h"

using namespace tessel;

namespace audio_tests {
namespace {

// The real globals scene with the generated clips of the build.
class GlobalsAudio : public AudioFixture {
protected:
    // The base constructor has already dropped earlier registrations, set the recording backend
    // and created the engine, so the scenes can be registered and loaded here. No frame runs yet.
    GlobalsAudio() {
        RegisterScenes();
        SceneManager::LoadScene("Globals");
    }
};

TEST_F(GlobalsAudio, TheManagerIsRegisteredWithTheGeneratedSounds) {
    ASSERT_TRUE(G::O);
    ASSERT_TRUE(G::O->SimpleAudioManager) << "registered when the globals objects are created";
    SimpleAudioManager& manager = *G::O->SimpleAudioManager;
    for (const char* name : {"click", "button", "domino_click", "coin", "aplo"}) {
        ASSERT_TRUE(manager.clipLinks.contains(name)) << name;
        EXPECT_GT(manager.clipLinks.at(name)->length, 0.0f) << name;
    }
    ASSERT_GE(manager.musicTracks.size(), 2u);
    for (const auto& track : manager.musicTracks) {
        EXPECT_GE(track->length, 60.0f) << track->name;
    }
    EXPECT_TRUE(backend->played().empty());
    EXPECT_FALSE(log->Contains("Sound left out"));
}

TEST_F(GlobalsAudio, FirstFrameStartsTheMusicUnderTheSavedSwitches) {
    // The data folder is new and the test saves no switches, so the defaults apply.
    Frames(1);
    SimpleAudioManager& manager = *G::O->SimpleAudioManager;
    EXPECT_TRUE(manager.audioEnabled);
    EXPECT_TRUE(manager.musicEnabled);
    ASSERT_EQ(backend->played().size(), 1u) << "a new player has sound and music on";
    // Finding the text at position 0 means that the name starts with it; which track comes first
    // is left open.
    EXPECT_EQ(backend->played()[0].clip.rfind("music_", 0), 0u);
    EXPECT_EQ(backend->played()[0].volume, 0.5f);
}

}  // namespace
}  // namespace audio_tests
