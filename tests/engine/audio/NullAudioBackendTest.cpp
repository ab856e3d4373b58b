#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/audio/AudioClip.h"
#include "engine/audio/NullAudioBackend.h"
#include "support/EngineFixture.h"

using namespace tessel;

namespace {

class NullAudioBackendTest : public testing_support::EngineFixture {
protected:
    static std::shared_ptr<AudioClip> Clip(std::string name, float length) {
        auto c = std::make_shared<AudioClip>();
        c->name = std::move(name);
        c->length = length;
        return c;
    }
};

// A long headless run plays sounds for hours: the record stays bounded, and what still plays (a
// loop started first) and the latest requests are still there to read.
TEST_F(NullAudioBackendTest, ALongRunKeepsABoundedRecordWithWhatStillPlays) {
    NullAudioBackend backend;
    const VoiceId music = backend.Play(Clip("music", 60.0f), 0.5f, Looping::Loop, 1.0f);
    const auto click = Clip("click", 0.01f);
    const VoiceId first = backend.Play(click, 0.75f, Looping::Once, 1.0f);
    VoiceId last;
    for (int i = 0; i < 20000; ++i) {
        last = backend.Play(click, 0.25f, Looping::Once, 1.0f);
        Frames(1);  // the click has ended at the next frame
    }
    EXPECT_LT(backend.played().size(), 2 * NullAudioBackend::kKeptRequests);
    EXPECT_GE(backend.played().size(), NullAudioBackend::kKeptRequests);
    EXPECT_EQ(backend.played().back().voice.id, last.id);
    EXPECT_TRUE(backend.IsPlaying(music));
    EXPECT_EQ(backend.VolumeOf(music), 0.5f);
    EXPECT_EQ(backend.VolumeOf(last), 0.25f);
    EXPECT_EQ(backend.VolumeOf(first), 0.0f) << "an ended voice of long ago is forgotten";
    EXPECT_EQ(backend.PlayingClips(), std::vector<std::string>{"music"});
}

}  // namespace
