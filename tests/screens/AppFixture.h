#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "data/DataManager.h"
#include "engine/audio/NullAudioBackend.h"
#include "engine/core/Object.h"
#include "engine/core/RectTransform.h"
#include "engine/platform/Application.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/PointerScript.h"
#include "engine/ui/Screen.h"
#include "frame/G.h"
#include "frame/Global.h"
#include "localization/LocalizationManager.h"
#include "scenes/Scenes.h"
#include "support/EngineFixture.h"
#include "support/TempFolder.h"

namespace screens_test {

// Runs a call once, inside a frame's updates, where a control's delayed action runs. Outside a
// frame a scene load takes effect at once and would destroy what the call is still using.
class InFrame : public tessel::Behaviour {
public:
    std::function<void()> call;
    void Update() override {
        if (call) {
            auto once = std::move(call);
            call = nullptr;
            once();
        }
    }
};

// The whole application headless, as main() starts it: the game's scenes, the shipped databases of
// the build, a fresh data folder, and a pointer driven like a mouse between frames.
class AppFixture : public testing_support::EngineFixture {
protected:
    AppFixture() {
        tessel::Screen::SetSize(1920, 1080);
        tessel::Application::SetPersistentDataPath(folder.path());
        tessel::Application::SetDataPath(CARDROW_BINARY_DIR "/data");
        LocalizationManager::SetDeviceLanguageOverride(tessel::SystemLanguage::English);
        tessel::Audio::SetBackend(audio);
        RegisterScenes();
    }
    ~AppFixture() override {
        engine.reset();
        tessel::Audio::SetBackend(nullptr);
        tessel::SceneManager::ForgetRegistrations();
        LocalizationManager::SetDeviceLanguageOverride(std::nullopt);
        tessel::Application::SetPersistentDataPath("");
        tessel::Application::SetDataPath("");
    }

    // Starts the application and runs it until the menu is up.
    void StartToMenu() {
        tessel::SceneManager::LoadScene("Import");
        ASSERT_TRUE(RunUntil([] { return ActiveScene() == "Menu"; }, 10.0)) << "the menu never opened";
        // The loading screen lies over the menu until the loader hides it.
        ASSERT_TRUE(
            RunUntil([] { return tessel::SceneManager::GetSceneByName("LoadingScene") == nullptr; }, 5.0));
        RunSeconds(0.1);
    }

    static std::string ActiveScene() {
        const tessel::Scene* scene = tessel::SceneManager::GetActiveScene();
        return scene != nullptr ? scene->name() : "";
    }

    // Frames, with the pointer fed before each, until done() holds or `seconds` of game time passed.
    template <typename Done>
    bool RunUntil(Done done, double seconds) {
        const int frames = static_cast<int>(seconds * 60);
        for (int i = 0; i < frames; ++i) {
            if (done()) {
                return true;
            }
            pointer.Feed();
            engine->Step();
        }
        return done();
    }
    void RunSeconds(double seconds) {
        RunUntil([] { return false; }, seconds);
    }

    // Runs the call inside the next frame, then lets that frame end.
    void InNextFrame(std::function<void()> call) {
        tessel::Object::Create("InFrame").AddComponent<InFrame>().call = std::move(call);
        engine->Step();
    }

    // A tap on the centre of the named object's rectangle, played out.
    void TapOn(const std::string& objectName) {
        tessel::Object* object = Find(objectName);
        ASSERT_NE(object, nullptr) << objectName;
        pointer.Tap(
            tessel::PointerScript::ScreenCentre(static_cast<tessel::RectTransform&>(object->transform())));
        RunUntil([this] { return !pointer.busy(); }, 1.0);
    }

    // The active object of that name in any loaded scene, or nullptr.
    static tessel::Object* Find(const std::string& name) { return tessel::Object::Find(name); }

    static DataManager& Metrics() { return *G::O->Metrics; }
    static int Variable(const std::string& name) {
        return static_cast<int>(Metrics().GetVariable(name).number);
    }

    // How many times the clip was asked for since the last Clear.
    int Played(const std::string& clip) const {
        int n = 0;
        for (const auto& p : audio->played()) {
            n += p.clip == clip ? 1 : 0;
        }
        return n;
    }

    testing_support::TempFolder folder;
    std::shared_ptr<tessel::NullAudioBackend> audio = std::make_shared<tessel::NullAudioBackend>();
    tessel::PointerScript pointer;
};

}  // namespace screens_test
