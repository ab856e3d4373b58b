#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "audio/SimpleAudioManager.h"
#include "data/DataManager.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/NullAudioBackend.h"
#include "engine/core/Debug.h"
#include "engine/core/Object.h"
#include "engine/core/Time.h"
#include "engine/loop/Engine.h"
#include "engine/platform/Application.h"
#include "engine/scene/SceneManager.h"
#include "frame/G.h"
#include "frame/Global.h"
#include "scenes/DataStores.h"
#include "support/TempFolder.h"

namespace audio_tests {

inline std::shared_ptr<tessel::AudioClip> Clip(const std::string& name, float length) {
    auto clip = std::make_shared<tessel::AudioClip>();
    clip->name = name;
    clip->length = length;
    return clip;
}

// A headless engine on the 60 Hz clock with the null backend recording, a data folder of its own
// and a small globals scene: the registry, the metrics store and the audio manager with clips that
// have only a length.
class AudioFixture : public ::testing::Test {
protected:
    AudioFixture() {
        tessel::Application::ResetToDefaults();
        tessel::Application::SetPersistentDataPath(temp / "data");
        tessel::SceneManager::ForgetRegistrations();
        tessel::Debug::ClearSinks();
        tessel::Debug::AddSink(log);
        tessel::Audio::SetBackend(backend);
        engine = std::make_unique<tessel::Engine>();
    }
    ~AudioFixture() override {
        engine.reset();
        tessel::Audio::SetBackend(nullptr);
        tessel::SceneManager::ForgetRegistrations();
        tessel::Debug::ClearSinks();
        tessel::Debug::AddSink(std::make_shared<tessel::StderrSink>());
        tessel::Application::ResetToDefaults();
    }

    // Builds the globals scene; `configure` sees the manager before it wakes up. Runs no frame.
    void LoadGlobals(std::function<void(SimpleAudioManager&)> configure = nullptr) {
        tessel::SceneManager::RegisterScene("Globals", [this, configure](tessel::Scene&) {
            tessel::Object& root = tessel::Object::Create("Globals");
            Global& global = root.AddComponent<Global>();
            global.Metrics = DataStores::Build(root.transform()).metrics;
            root.AddComponent<tessel::AudioSource>();
            SimpleAudioManager& manager = root.AddComponent<SimpleAudioManager>();
            manager.audioClips = {Clip("click", 0.1f), Clip("button", 0.05f), Clip("coin", 0.5f),
                                  Clip("assault-rifle-loop", 0.25f)};
            manager.musicTracks = {Clip("track", trackLength)};
            if (configure) {
                configure(manager);
            }
            global.SimpleAudioManager = manager;
            audio = manager;
        });
        tessel::SceneManager::LoadScene("Globals");
    }

    // The saved switches, written before the manager's first frame reads them.
    void SaveSwitches(float sound, float music) {
        G::O->Metrics->SetVariable("sound", sound);
        G::O->Metrics->SetVariable("music", music);
    }

    void Frames(int n) { engine->RunFrames(n); }
    // Runs frames until this much game time has passed since `from`.
    void RunUntil(double from, double seconds) {
        while (tessel::Time::timeAsDouble() < from + seconds - 1e-6) {
            Frames(1);
        }
    }

    // Names of the clips the backend was asked to play, in order.
    std::vector<std::string> PlayedClips() const {
        std::vector<std::string> names;
        for (const auto& p : backend->played()) {
            names.push_back(p.clip);
        }
        return names;
    }
    int PlayedCount(const std::string& clip) const {
        int n = 0;
        for (const auto& p : backend->played()) {
            n += p.clip == clip ? 1 : 0;
        }
        return n;
    }
    bool MusicPlaying() const { return audio->musicChannel && audio->musicChannel->isPlaying(); }

    float trackLength = 2.0f;
    testing_support::TempFolder temp;
    std::shared_ptr<tessel::CaptureSink> log = std::make_shared<tessel::CaptureSink>();
    std::shared_ptr<tessel::NullAudioBackend> backend = std::make_shared<tessel::NullAudioBackend>();
    std::unique_ptr<tessel::Engine> engine;
    tessel::Ref<SimpleAudioManager> audio;
};

}  // namespace audio_tests
