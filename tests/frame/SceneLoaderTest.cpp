/*
 * Checks SceneLoader on its two paths: a direct load, and a change behind a loading scene that is
 * hidden after a delay. The fixture loads the globals scene and records each change, its time and
 * the moment the loading scene is unloaded. Tests then call Load, step the engine and compare
 * changes, loaded scenes and log lines. Whether the loader is busy decides what a further Load
 * does, so the tests follow that state from the first call to the hide step.
 */
#include "frame/SceneLoader.h"

#include <gtest/gtest.h>

#include <utility>

#include "GlobalsFixture.h"
#include "engine/core/Time.h"

namespace {

using tessel::Object;
using tessel::SceneManager;

// Must match the start of the loader's log lines exactly, tags included, since the helpers filter
// by it and cut it off.
const std::string kPrefix = "<b>SceneLoader</b>: ";

class SceneLoaderTest : public GlobalsFixture {
protected:
    // The engine goes after this fixture's members: it must not call back into them.
    ~SceneLoaderTest() override { SceneManager::sceneUnloaded().RemoveListener(unloadWatch); }

    // Globals loaded with a loading scene and the given delay; records changes and unloads.
    void LoadWithLoadingScene(float delay, const std::string& loadingScene = "LoadingScene") {
        // The values are captured by copy because the configuration stays in the fixture after
        // this call returns.
        LoadGlobals([=](Object&, SceneLoader& sceneLoader) {
            sceneLoader.loadingSceneName = loadingScene;
            sceneLoader.delayBeforHideLoadingScene = delay;
        });
        // Comes after LoadGlobals, because the loader is set by the scene's builder.
        Watch();
    }

    void Watch() {
        loader->OnSceneChanged.AddListener([this](const std::string& from, const std::string& to) {
            changes.push_back(from + " > " + to);
            changedAt = tessel::Time::timeAsDouble();
        });
        // This event belongs to SceneManager and not to the loader, so the id is kept for the
        // destructor to remove the listener.
        unloadWatch = SceneManager::sceneUnloaded().AddListener([this](tessel::Scene& scene) {
            if (scene.name() == "LoadingScene") {
                loadingSceneUnloadedAt = tessel::Time::timeAsDouble();
            }
        });
    }

    // The operation in loading.op is set from the start of the background load until the hide
    // step, which makes it the sign of being busy.
    bool Busy() const { return static_cast<bool>(loader->loading.op); }

    // Frames until the change completes; fails after ten seconds.
    void RunUntilChanged() {
        // Counting from the present size lets a test wait for a second or third change.
        const std::size_t before = changes.size();
        for (int i = 0; i < 600 && changes.size() == before; ++i) {
            engine->Step();
        }
        // A failed ASSERT leaves just this helper; the calling test goes on.
        ASSERT_GT(changes.size(), before) << "the change never completed";
    }

    std::vector<std::string> LoaderLines() const {
        std::vector<std::string> out;
        for (const auto& line : LinesStartingWith(kPrefix)) {
            out.push_back(line.substr(kPrefix.size()));
        }
        return out;
    }

    std::vector<std::string> changes;
    double changedAt = -1;
    double loadingSceneUnloadedAt = -1;
    tessel::ListenerId unloadWatch;
};

TEST_F(SceneLoaderTest, LoadingScenePathLogsInOrderAndHidesAfterTheDelay) {
    LoadWithLoadingScene(1.0f);
    log->Clear();
    loader->Load("Menu");
    EXPECT_FALSE(Busy()) << "not busy until the background load has started";
    RunUntilChanged();

    const auto lines = LoaderLines();
    ASSERT_GE(lines.size(), 5u);
    EXPECT_EQ(lines[0], "Loading started");
    EXPECT_EQ(lines[1], "DEVICE ID: " + tessel::Application::deviceUniqueIdentifier());
    float last = 0.0f;
    // The first two and the last two lines are fixed, so the loop covers what lies between: with
    // six lines, indexes 2 and 3. Adding 2 to i avoids subtracting from an unsigned size.
    for (std::size_t i = 2; i + 2 < lines.size(); ++i) {
        ASSERT_EQ(lines[i].rfind("Loading progress: ", 0), 0u) << lines[i];
        // 18 is the length of "Loading progress: ".
        const float value = std::stof(lines[i].substr(18));
        EXPECT_GT(value, last) << "only changes are logged";
        EXPECT_LT(value, 1.0f);
        last = value;
    }
    // As last starts at 0, this also proves that at least one progress line was written before the
    // final 1.
    EXPECT_GE(last, 0.9f) << "activation waits for 0.9";
    EXPECT_EQ(lines[lines.size() - 2], "Loading progress: 1");
    EXPECT_EQ(lines.back(), "Loading completed");
    // The change names Globals as the scene it leaves, although LoadingScene has taken its place
    // by then.
    EXPECT_EQ(changes, std::vector<std::string>{"Globals > Menu"});
    EXPECT_EQ(ActiveSceneName(), "Menu");
    EXPECT_EQ(LoadedSceneNames(), (std::vector<std::string>{"LoadingScene", "Menu"}));
    EXPECT_EQ(loader->loading.progress, 1.0f);
    EXPECT_TRUE(loader->loading.isDone);

    // Busy while the loading scene waits to be hidden: a further Load is ignored.
    EXPECT_TRUE(Busy());
    loader->Load("Game");
    // 0.9 s is still within the delay of 1 s, and the further 0.15 s goes past it.
    engine->RunSeconds(0.9);
    EXPECT_TRUE(Busy());
    EXPECT_EQ(SceneManager::GetSceneByName("LoadingScene") != nullptr, true);
    engine->RunSeconds(0.15);
    EXPECT_FALSE(Busy());
    EXPECT_EQ(LoadedSceneNames(), std::vector<std::string>{"Menu"});
    // The small margin absorbs rounding in the summed times. The upper bound allows two frames,
    // since the hide step can happen only on a frame.
    EXPECT_GE(loadingSceneUnloadedAt - changedAt, 1.0 - 1e-6);
    EXPECT_LT(loadingSceneUnloadedAt - changedAt, 1.0 + 2 * engine->options().fixedStep);
    EXPECT_EQ(SceneManager::GetSceneByName("Game"), nullptr) << "the ignored Load left no trace";

    // Idle again: the next change goes through, the menu is what it leaves.
    loader->Load("Game");
    RunUntilChanged();
    EXPECT_EQ(changes.back(), "Menu > Game");
    engine->RunSeconds(1.1);
    EXPECT_EQ(LoadedSceneNames(), std::vector<std::string>{"Game"});
}

TEST_F(SceneLoaderTest, BusyFromTheBackgroundLoadUntilTheHideStep) {
    LoadWithLoadingScene(0.0f);
    loader->Load("Menu");
    std::vector<bool> busy;
    std::vector<bool> active;
    for (int i = 0; i < 12; ++i) {
        engine->Step();
        busy.push_back(Busy());
        active.push_back(ActiveSceneName() == "Menu");
    }
    // Frame 1 starts the background load; the menu is active once loaded; with no delay the
    // loading scene goes on the frame after that.
    const auto firstBusy = std::find(busy.begin(), busy.end(), true) - busy.begin();
    const auto firstActive = std::find(active.begin(), active.end(), true) - active.begin();
    // Turns a position counted from the end into an index. If the last true of 12 flags is at
    // index 4, the reverse search stops 7 in, 5 remain to rend, and 5 - 1 = 4.
    const auto lastBusy = busy.rend() - std::find(busy.rbegin(), busy.rend(), true) - 1;
    EXPECT_EQ(firstBusy, 0);
    EXPECT_LT(firstActive, 12);
    // The flag is still set after the step that activates the menu and is cleared by the next
    // step.
    EXPECT_EQ(lastBusy, firstActive) << "hidden one frame after activation";
    EXPECT_FALSE(busy.back());
    EXPECT_EQ(LoadedSceneNames(), std::vector<std::string>{"Menu"});
}

TEST_F(SceneLoaderTest, LoadBeforeTheBackgroundLoadStartsRedirectsTheChange) {
    LoadWithLoadingScene(0.0f);
    loader->Load("Menu");
    // No frame has run, so the loader is not busy yet and takes the new target. The running
    // routine goes on with it, which is why "Loading started" is logged once.
    loader->Load("Game");
    RunUntilChanged();
    engine->RunFrames(3);
    EXPECT_EQ(changes, std::vector<std::string>{"Globals > Game"});
    EXPECT_EQ(LoadedSceneNames(), std::vector<std::string>{"Game"});
    EXPECT_EQ(LinesStartingWith(kPrefix + "Loading started").size(), 1u);
}

TEST_F(SceneLoaderTest, LoadTwiceInOneFrameShowsOneLoadingScene) {
    LoadWithLoadingScene(0.0f);
    struct Caller : tessel::Behaviour {
        tessel::Ref<SceneLoader> target;
        // Inside a frame, scene loads wait for its end, so the second call comes when the loading
        // scene has been requested but is not there yet. It must not request another one.
        void Start() override {
            target->Load("Menu");
            target->Load("Game");
        }
    };
    // The target can be set after AddComponent because Start does not run until the next frame.
    Object::Create("Caller").AddComponent<Caller>().target = loader;
    RunUntilChanged();
    engine->RunFrames(3);
    EXPECT_EQ(changes, std::vector<std::string>{"Globals > Game"});
    EXPECT_EQ(LoadedSceneNames(), std::vector<std::string>{"Game"});
    EXPECT_EQ(LinesStartingWith(kPrefix + "Loading started").size(), 1u);
}

TEST_F(SceneLoaderTest, DirectPathLoadsInSingleModeWithoutTheRoutine) {
    // No loading scene name is configured here, which selects the direct path.
    LoadGlobals();
    Watch();
    log->Clear();
    loader->Load("Menu");
    EXPECT_EQ(changes, std::vector<std::string>{"Globals > Menu"}) << "between frames the load is immediate";
    EXPECT_FALSE(Busy());
    engine->RunFrames(5);
    EXPECT_EQ(changes.size(), 1u);
    // The log lines come from the loading routine, so their absence shows that it did not run.
    EXPECT_TRUE(LoaderLines().empty());
    EXPECT_EQ(LoadedSceneNames(), std::vector<std::string>{"Menu"});
    EXPECT_TRUE(G::O) << "the persistent registry survives the single load";

    // Inside a frame the change completes at the end of that frame.
    struct Caller : tessel::Behaviour {
        tessel::Ref<SceneLoader> target;
        void Start() override { target->Load("Game"); }
    };
    Object::Create("Caller").AddComponent<Caller>().target = loader;
    engine->RunFrames(1);
    EXPECT_EQ(changes, (std::vector<std::string>{"Globals > Menu", "Menu > Game"}));
    // The loader's own handler for the finished load must be gone, or it would answer to later
    // scene loads too.
    EXPECT_EQ(SceneManager::sceneLoaded().listenerCount(), 0u);
}

TEST_F(SceneLoaderTest, ListenerThatLoadsAgainDoesNotChangeWhatLaterListenersHear) {
    LoadGlobals();
    bool again = true;
    loader->OnSceneChanged.AddListener([&](const std::string&, const std::string&) {
        // The exchange lets this listener load once; without it each change would start another.
        if (std::exchange(again, false)) {
            loader->Load("Game");
        }
    });
    // Watch adds its recorder after the listener above, so the recorder is called second. It must
    // still hear "Globals > Menu" before "Menu > Game", even though the new load was asked for
    // first.
    Watch();
    struct Caller : tessel::Behaviour {
        tessel::Ref<SceneLoader> target;
        void Start() override { target->Load("Menu"); }
    };
    Object::Create("Caller").AddComponent<Caller>().target = loader;
    engine->RunFrames(3);
    EXPECT_EQ(changes, (std::vector<std::string>{"Globals > Menu", "Menu > Game"}));
    EXPECT_EQ(LoadedSceneNames(), std::vector<std::string>{"Game"});
}

TEST_F(SceneLoaderTest, StartUpUnloadsTheGlobalsSceneBehindTheLoadingScene) {
    LoadWithLoadingScene(0.2f);
    // Placed under the persistent Globals object, so it should outlive the scene along with the
    // registry and the loader.
    Object& manager = Object::Create("Manager", &Object::Find("Globals")->transform());
    tessel::Ref<Object> managerRef = manager;
    // Between frames the loading scene replaces the globals scene during this call, before any
    // step is made.
    loader->Load("Menu");
    EXPECT_EQ(LoadedSceneNames(), std::vector<std::string>{"LoadingScene"}) << "the globals scene went";
    RunUntilChanged();
    engine->RunSeconds(0.3);
    EXPECT_EQ(LoadedSceneNames(), std::vector<std::string>{"Menu"});
    EXPECT_TRUE(G::O);
    EXPECT_TRUE(loader);
    EXPECT_TRUE(managerRef);
}

TEST_F(SceneLoaderTest, ProgressSubscribersHearEveryLoggedValueAndTheEnd) {
    LoadWithLoadingScene(0.0f);
    std::vector<std::string> heard;
    auto id = loader->ProgressListeners.AddListener([&](const std::string& scene, float progress) {
        heard.push_back(scene + " " + Vare::FloatText(progress));
    });
    loader->Load("Menu");
    RunUntilChanged();

    std::vector<std::string> expected;
    for (const auto& line : LinesStartingWith(kPrefix + "Loading progress: ")) {
        // Cuts off the prefix and the 18 characters of "Loading progress: ", leaving the number as
        // it was logged. For the final value this gives "Menu 1".
        expected.push_back("Menu " + line.substr(kPrefix.size() + 18));
    }
    EXPECT_EQ(heard, expected);
    ASSERT_FALSE(heard.empty());
    EXPECT_EQ(heard.back(), "Menu 1");

    // Lets the hide step finish; while the loader is busy the next Load would be ignored.
    engine->RunFrames(2);
    loader->ProgressListeners.RemoveListener(id);
    heard.clear();
    loader->Load("Game");
    RunUntilChanged();
    // The second change completes, but the removed listener hears none of its progress.
    EXPECT_TRUE(heard.empty());
}

TEST_F(SceneLoaderTest, KeptLoadingSceneKeepsTheLoaderBusy) {
    LoadWithLoadingScene(0.0f);
    // Without the hide step nothing ends the busy state, so the Load of Game below is ignored even
    // a second later.
    loader->unloadLoadingScene = false;
    loader->Load("Menu");
    RunUntilChanged();
    engine->RunSeconds(1.0);
    EXPECT_TRUE(Busy());
    loader->Load("Game");
    engine->RunSeconds(1.0);
    EXPECT_EQ(changes.size(), 1u);
    EXPECT_EQ(LoadedSceneNames(), (std::vector<std::string>{"LoadingScene", "Menu"}));
}

TEST_F(SceneLoaderTest, HideStepRemovesOnlyTheSceneNamedLoadingScene) {
    SceneManager::RegisterScene("Curtain", [](tessel::Scene&) { Object::Create("Curtain"); });
    // The hide step looks for the name "LoadingScene" and not for the configured one. Curtain
    // therefore stays loaded, yet the loader becomes free.
    LoadWithLoadingScene(0.0f, "Curtain");
    loader->Load("Menu");
    RunUntilChanged();
    engine->RunFrames(3);
    EXPECT_FALSE(Busy());
    EXPECT_EQ(LoadedSceneNames(), (std::vector<std::string>{"Curtain", "Menu"}));
}

TEST_F(SceneLoaderTest, UnknownSceneLeavesTheLoadingSceneShownAndTheLoaderFree) {
    LoadWithLoadingScene(0.0f);
    // This name has no registered scene, so the loading scene appears but the background load
    // fails with a logged error. No change is reported and the loader can be used again.
    loader->Load("Nowhere");
    engine->RunFrames(5);
    EXPECT_TRUE(changes.empty());
    EXPECT_FALSE(Busy());
    EXPECT_EQ(LoadedSceneNames(), std::vector<std::string>{"LoadingScene"});
    EXPECT_TRUE(Logged(tessel::LogLevel::Error, "Nowhere"));
}

}  // namespace
