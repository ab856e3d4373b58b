/*
 * Checks the Global registry and the small components and helpers around it: persistence, frame
 * rate, platform defaults, the first scene and GoToScene. Most tests build objects or register
 * scenes, let the engine run a few frames, and then look at the active scene, the loaded scenes or
 * the log. Loads asked for between frames take effect at once, while those asked for inside a
 * frame are finished by running it, so several tests check both sides of RunFrames.
 */
#include "frame/Global.h"

#include <gtest/gtest.h>

#include "GlobalsFixture.h"
#include "frame/G.h"
#include "frame/LockRemover.h"
#include "frame/Settings.h"
#include "frame/Utils.h"
#include "frame/Variables.h"
#include "frame/onGlobalsLoaded.h"

namespace {

using tessel::Object;
using tessel::SceneManager;

class GlobalTest : public GlobalsFixture {};

TEST_F(GlobalTest, FactoryNumberChoosesThePostfix) {
    Global& global = Object::Create("Registry").AddComponent<Global>();
    EXPECT_EQ(global.getGamePostfix(), "");
    EXPECT_EQ(global.getFactoryNumber(), 0);
    const struct {
        int32_t id;
        // A number other than 0 gives an underscore and the number, sign included, so -3 becomes
        // "_-3". The last 0 follows a large number to show that the old postfix is cleared.
        const char* postfix;
    } cases[] = {{12, "_12"}, {3, "_3"}, {-3, "_-3"}, {0, ""}, {2147483647, "_2147483647"}, {0, ""}};
    for (const auto& c : cases) {
        global.SetFactoryNumber(c.id);
        EXPECT_EQ(global.getGamePostfix(), c.postfix) << c.id;
        EXPECT_EQ(global.getFactoryNumber(), c.id);
    }
}

// Notes in Start what the two static references hold, because the test can't look at them from
// outside in the middle of a frame.
struct RegistryProbe : tessel::Behaviour {
    tessel::Ref<Global> seenInStart;
    tessel::Ref<Global> seenInObjects;
    void Start() override {
        seenInStart = G::O;
        seenInObjects = Global::Objects;
    }
};

TEST_F(GlobalTest, RegistryIsReachableBeforeTheFirstFrame) {
    tessel::Ref<RegistryProbe> probe;
    tessel::Ref<Global> global;
    SceneManager::RegisterScene("Probe", [&](tessel::Scene&) {
        // The probe comes first in the scene, the registry last.
        probe = Object::Create("Probe").AddComponent<RegistryProbe>();
        global = Object::Create("Globals").AddComponent<Global>();
    });
    SceneManager::LoadScene("Probe");
    // The registry is set while the scene is being built. This is why the probe finds it in Start
    // although it was created earlier.
    EXPECT_EQ(G::O, global);
    engine->RunFrames(1);
    EXPECT_EQ(probe->seenInStart, global);
    EXPECT_EQ(probe->seenInObjects, global);
    EXPECT_EQ(global->Settings, nullptr) << "references come from the scene data";
}

TEST_F(GlobalTest, PersistentObjectsSurviveSceneChanges) {
    SceneManager::RegisterScene("Start", [](tessel::Scene&) {
        Object& keep = Object::Create("Keep");
        keep.AddComponent<DoNotDestroy>();
        // The child has no DoNotDestroy of its own; it survives through its parent.
        Object::Create("KeptChild", &keep.transform());
        Object::Create("Drop");
    });
    SceneManager::LoadScene("Start");
    // A Ref turns false once its object is destroyed, so it can still be asked after the scene
    // change, when a plain reference would dangle.
    tessel::Ref<Object> keep = Object::Find("Keep");
    tessel::Ref<Object> child = Object::Find("KeptChild");
    tessel::Ref<Object> drop = Object::Find("Drop");
    ASSERT_TRUE(keep && child && drop);

    SceneManager::LoadScene("Menu");
    EXPECT_TRUE(keep);
    EXPECT_TRUE(child);
    EXPECT_FALSE(drop);
    EXPECT_EQ(LoadedSceneNames(), std::vector<std::string>{"Menu"});
}

TEST_F(GlobalTest, LockRemoverAimsAtTheRefreshRateWithoutSync) {
    for (int rate : {60, 144, 30}) {
        tessel::Application::SetRefreshRate(rate);
        // Sync and frame rate start at values that LockRemover has to change, so a component that
        // did nothing would fail.
        tessel::Application::SetVSyncCount(1);
        tessel::Application::SetTargetFrameRate(-1);
        log->Clear();
        // The settings are in force as soon as the component is added; no frame is run.
        Object::Create("Lock").AddComponent<LockRemover>();
        EXPECT_EQ(tessel::Application::vSyncCount(), 0);
        EXPECT_EQ(tessel::Application::targetFrameRate(), rate);
        EXPECT_EQ(Lines(), std::vector<std::string>{"SETTINGS APPLIED"});
    }
}

TEST_F(GlobalTest, SettingsAndVariablesDefaults) {
    EXPECT_EQ(Object::Create("S").AddComponent<Settings>().appVersion, "1.0.0/ru");

    using tessel::RuntimePlatform;
    const struct {
        RuntimePlatform platform;
        bool vibration;
    } cases[] = {
        {RuntimePlatform::Android, true},        {RuntimePlatform::IPhonePlayer, true},
        {RuntimePlatform::LinuxPlayer, true},    {RuntimePlatform::LinuxEditor, true},
        {RuntimePlatform::WindowsPlayer, false}, {RuntimePlatform::OSXPlayer, false},
        {RuntimePlatform::WindowsEditor, false}, {RuntimePlatform::OSXEditor, false},
    };
    for (const auto& c : cases) {
        tessel::Application::SetPlatform(c.platform);
        // The flag starts as true and the first frame sets it from the platform, so the platform
        // must be chosen before RunFrames. Linux counts with the phones here, Windows and OSX do
        // not.
        Variables& variables = Object::Create("V").AddComponent<Variables>();
        EXPECT_TRUE(variables.vibrationEnabled) << "until its first frame";
        engine->RunFrames(1);
        EXPECT_EQ(variables.vibrationEnabled, c.vibration) << static_cast<int>(c.platform);
    }
}

// The index picks a name from the list: Scene2 in {"", "Menu", "Game"} gives "Game". With two
// names the valid indexes are 0 and 1, so Scene2 is an error and the globals scene stays active.
// Eleven names end at index 10, which leaves Scene12 outside. Scene0 meets an empty name and stays
// put without an error.
TEST_F(GlobalTest, FirstSceneIsTheConfiguredIndex) {
    const struct {
        SceneIndex index;
        std::vector<std::string> names;
        std::string expectedActive;
        bool error;
    } cases[] = {
        {SceneIndex::Scene0, {"", "Menu"}, "Globals", false},
        {SceneIndex::Scene1, {"", "Menu"}, "Menu", false},
        {SceneIndex::Scene2, {"", "Menu", "Game"}, "Game", false},
        {SceneIndex::Scene12, std::vector<std::string>(11), "Globals", true},
        {SceneIndex::Scene2, {"", "Menu"}, "Globals", true},
    };
    for (const auto& c : cases) {
        // The old engine is destroyed before the new one is made; assigning in one step would have
        // both alive for a moment.
        engine.reset();
        engine = std::make_unique<tessel::Engine>();
        log->Clear();
        // The fields are set inside the scene's builder, hence before onGlobalsLoaded gets its
        // first frame.
        LoadGlobals([&](Object& root, SceneLoader&) {
            auto& next = root.AddComponent<onGlobalsLoaded>();
            next.nextSceneIndex = c.index;
            next.scenesIndexes = c.names;
        });
        engine->RunFrames(3);
        EXPECT_EQ(ActiveSceneName(), c.expectedActive) << static_cast<int>(c.index);
        EXPECT_EQ(Logged(tessel::LogLevel::Error, "outside scenesIndexes"), c.error)
            << static_cast<int>(c.index);
    }
}

TEST_F(GlobalTest, DefaultSceneListHasElevenEmptySlots) {
    auto& next = Object::Create("Next").AddComponent<onGlobalsLoaded>();
    EXPECT_EQ(next.nextSceneIndex, SceneIndex::Scene0);
    // Eleven slots cover indexes 0 to 10, so a higher SceneIndex needs a longer list.
    EXPECT_EQ(next.scenesIndexes, std::vector<std::string>(11));
    EXPECT_EQ(static_cast<int>(SceneIndex::Scene13), 13);
}

TEST_F(GlobalTest, GoToSceneKeepsTheGlobalsScene) {
    LoadGlobals();
    engine->RunFrames(1);

    Vare::Utils::GoToScene("Globals");
    // Asking for the scene that is already active changes nothing, neither at once nor after a
    // frame.
    EXPECT_EQ(LoadedSceneNames(), std::vector<std::string>{"Globals"});
    engine->RunFrames(1);
    EXPECT_EQ(LoadedSceneNames(), std::vector<std::string>{"Globals"});

    // From the globals scene: the new scene comes beside it and nothing is unloaded.
    Vare::Utils::GoToScene("Menu");
    engine->RunFrames(1);
    EXPECT_EQ(LoadedSceneNames(), (std::vector<std::string>{"Globals", "Menu"}));
    EXPECT_EQ(ActiveSceneName(), "Menu");

    // From another scene: that scene goes.
    Vare::Utils::GoToScene("Game");
    engine->RunFrames(1);
    EXPECT_EQ(LoadedSceneNames(), (std::vector<std::string>{"Globals", "Game"}));
    EXPECT_EQ(ActiveSceneName(), "Game");
    EXPECT_EQ(SceneManager::sceneLoaded().listenerCount(), 0u) << "each handler detaches itself";
}

TEST_F(GlobalTest, GoToSceneInsideAFrameWaitsForItsOwnScene) {
    LoadGlobals();
    SceneManager::RegisterScene("Caller", [](tessel::Scene&) {
        struct Caller : tessel::Behaviour {
            void Start() override {
                // Game is requested first, so it is loaded while the change to Menu is still
                // pending. The handler of GoToScene must let that load pass and act on Menu, or
                // Game would end up active.
                SceneManager::LoadScene("Game", tessel::LoadSceneMode::Additive);
                Vare::Utils::GoToScene("Menu");
            }
        };
        Object::Create("Caller").AddComponent<Caller>();
    });
    // Additive mode keeps Globals loaded and active, which is the starting point GoToScene sees.
    SceneManager::LoadScene("Caller", tessel::LoadSceneMode::Additive);
    engine->RunFrames(2);
    EXPECT_EQ(ActiveSceneName(), "Menu");
    EXPECT_EQ(LoadedSceneNames(), (std::vector<std::string>{"Globals", "Caller", "Game", "Menu"}))
        << "the active scene was Globals when asked, so nothing goes";
}

}  // namespace
