/*
 * Drives AudioSource through engine frames against a backend that records each request, then reads
 * back which clips were asked for, at what volume, and whether the source still counts as playing.
 * The fixture installs the backend before the test body and removes it afterwards, and the test
 * reads the record through its own shared pointer. Clips carry only a name and a length, so the
 * frames stepped decide when a sound ends.
 */
#include <gtest/gtest.h>

#include "engine/audio/AudioSource.h"
#include "engine/audio/NullAudioBackend.h"
#include "engine/core/Object.h"
#include "support/EngineFixture.h"

using namespace tessel;

namespace {

class AudioSourceTest : public testing_support::EngineFixture {
protected:
    // Member initialisers run before this body, so backend already points to an object here.
    AudioSourceTest() { Audio::SetBackend(backend); }
    ~AudioSourceTest() override { Audio::SetBackend(nullptr); }

    static std::shared_ptr<AudioClip> Clip(const char* name, float length) {
        auto c = std::make_shared<AudioClip>();
        c->name = name;
        c->length = length;
        return c;
    }

    std::shared_ptr<NullAudioBackend> backend = std::make_shared<NullAudioBackend>();
};

TEST_F(AudioSourceTest, PlaysMainClipAndOneShotsWithVolumes) {
    auto& src = Object::Create("music").AddComponent<AudioSource>();
    src.clip = Clip("theme", 1.0f);
    src.SetVolume(0.5f);
    src.Play();
    src.PlayOneShot(Clip("domino_click", 0.2f), 0.5f);
    ASSERT_EQ(backend->played().size(), 2u);
    EXPECT_EQ(backend->played()[0].clip, "theme");
    EXPECT_FLOAT_EQ(backend->played()[0].volume, 0.5f);
    EXPECT_EQ(backend->played()[1].clip, "domino_click");
    // The one-shot's own 0.5 is multiplied by the source's 0.5, giving 0.25.
    EXPECT_FLOAT_EQ(backend->played()[1].volume, 0.25f);
    EXPECT_TRUE(src.isPlaying());
    // At 60 frames a second this is about 1.017 s, just past the 1.0 s clip.
    Frames(61);
    EXPECT_FALSE(src.isPlaying()) << "a clip that is not looping ends after its length";
}

TEST_F(AudioSourceTest, LoopPlaysUntilStoppedOrDisabled) {
    Object& o = Object::Create("loop");
    auto& src = o.AddComponent<AudioSource>();
    src.clip = Clip("coins", 0.1f);
    src.loop = true;
    src.Play();
    Frames(30);
    EXPECT_TRUE(src.isPlaying());
    EXPECT_EQ(backend->played()[0].looping, Looping::Loop);
    src.Stop();
    EXPECT_FALSE(src.isPlaying());
    src.Play();
    o.SetActive(false);
    EXPECT_FALSE(src.isPlaying());
    // One stop comes from Stop(), the other from deactivating the object during the second play.
    EXPECT_EQ(backend->stopCount(), 2);
}

TEST_F(AudioSourceTest, PlayOnCreationAndMissingClip) {
    {
        Object& o = Object::Create("auto");
        auto& src = o.AddComponent<AudioSource>();
        EXPECT_FALSE(src.isPlaying());
        src.Play();  // no clip: nothing
        EXPECT_TRUE(backend->played().empty());
    }
    auto& later = Object::Create("later");
    // Deactivated before the component is added, which holds Awake back until clip and playOnAwake
    // are set.
    later.SetActive(false);
    auto& src = later.AddComponent<AudioSource>();
    src.clip = Clip("theme", 5.0f);
    src.playOnAwake = PlayOnAwake::Yes;
    later.SetActive(true);  // Awake happens now, with the clip set
    EXPECT_TRUE(src.isPlaying());
}

}  // namespace
