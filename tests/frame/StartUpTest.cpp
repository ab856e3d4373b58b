/*
 * Starts the game from its globals scene in a test engine and checks what the start-up leaves
 * behind, what it logs and what its loading screen shows on the way to the menu. The fixture loads
 * "Globals" before each test body, and the tests then move time on themselves with RunFrames or
 * RunSeconds, so a few frames catch the loading screen and three seconds reach the menu. The last
 * test skips that fixture to see the loading scene with no globals around it.
 */
#include <gtest/gtest.h>

#include "FrameTest.h"
#include "data/DataManager.h"
#include "engine/core/Object.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "frame/EventsServer.h"
#include "frame/G.h"
#include "frame/Global.h"
#include "frame/LoadingProgressView.h"
#include "frame/PlayerEvent.h"
#include "frame/SceneLoader.h"
#include "frame/Settings.h"
#include "frame/Variables.h"
#include "localization/LocalizationManager.h"
#include "scenes/Scenes.h"

namespace {

using tessel::Object;
using tessel::SceneManager;

class StartUpTest : public FrameTest {
protected:
    // Registration comes first because the load refers to its scene by name. The load takes effect
    // at once: G::O is already set when a test body begins, before it has run a frame.
    StartUpTest() {
        RegisterScenes();
        SceneManager::LoadScene("Globals");
    }
    // The override is static and would outlive this test's engine, so a language picked by the
    // caption test would carry over into later tests.
    ~StartUpTest() override { LocalizationManager::SetDeviceLanguageOverride(std::nullopt); }

    // Gives null both when no object is called "Caption" and when that object has no text, so
    // callers check the result before reading it.
    static tessel::Text* Caption() {
        Object* caption = Object::Find("Caption");
        return caption != nullptr ? caption->GetComponent<tessel::Text>() : nullptr;
    }
};

TEST_F(StartUpTest, ChainEndsInTheMenuWithTheGlobalsAlive) {
    ASSERT_TRUE(G::O) << "registered when the globals objects are created";
    engine->RunSeconds(3.0);

    EXPECT_EQ(ActiveSceneName(), "Menu");
    // Menu is the sole loaded scene, so the globals survive only because their object sits in the
    // persistent scene, as checked below.
    EXPECT_EQ(LoadedSceneNames(), std::vector<std::string>{"Menu"});
    ASSERT_TRUE(G::O);
    EXPECT_TRUE(G::O->Settings);
    EXPECT_TRUE(G::O->Variables);
    EXPECT_TRUE(G::O->Dictionary);
    EXPECT_TRUE(G::O->Metrics);
    EXPECT_TRUE(G::O->L10n);
    EXPECT_TRUE(G::O->EventsServer);
    EXPECT_TRUE(G::O->SceneLoader);
    EXPECT_TRUE(G::O->camera);
    EXPECT_FALSE(G::O->SceneLoader->loading.op) << "the loader is idle again";
    EXPECT_EQ(G::O->gameObject().scene(), SceneManager::PersistentScene());
    EXPECT_EQ(tessel::Application::vSyncCount(), 0);
    EXPECT_EQ(tessel::Application::targetFrameRate(), tessel::Application::refreshRate());

    // The events server works with the hosts the scene gives it.
    int heard = 0;
    G::O->EventsServer->AddListener<PlayerEvent>([&](const PlayerEvent&) { ++heard; });
    G::O->EventsServer->Invoke(PlayerEvent{});
    EXPECT_EQ(heard, 1);
}

TEST_F(StartUpTest, LogShowsTheChainInOrder) {
    engine->RunSeconds(3.0);
    const std::string prefix = "<b>SceneLoader</b>: ";
    std::vector<std::string> chain;
    // Other log lines are left out, so the indexes below count chain messages alone. Calling rfind
    // with position 0 can match only at the start of the line, which makes it a prefix test.
    for (const auto& line : Lines()) {
        if (line == "SETTINGS APPLIED" || line.rfind(prefix, 0) == 0) {
            chain.push_back(line);
        }
    }
    // Guards the fixed indexes and size() - 2. With exactly six lines, index 3 is the first
    // progress report, 4 is "Loading progress: 1" and 5 is "Loading completed".
    ASSERT_GE(chain.size(), 6u);
    EXPECT_EQ(chain[0], "SETTINGS APPLIED");
    EXPECT_EQ(chain[1], prefix + "Loading started");
    EXPECT_EQ(chain[2], prefix + "DEVICE ID: " + tessel::Application::deviceUniqueIdentifier());
    EXPECT_EQ(chain[3].rfind(prefix + "Loading progress: ", 0), 0u);
    EXPECT_EQ(chain[chain.size() - 2], prefix + "Loading progress: 1");
    EXPECT_EQ(chain.back(), prefix + "Loading completed");
    EXPECT_FALSE(Logged(tessel::LogLevel::Error, ""));
    EXPECT_FALSE(Logged(tessel::LogLevel::Warning, ""));
}

TEST_F(StartUpTest, LoadingScreenShowsTheReportedProgress) {
    // Two frames bring the screen up but stop short of the first progress report, so the label
    // still reads 0%.
    engine->RunFrames(2);
    auto* view = Object::FindObjectOfType<LoadingProgressView>();
    ASSERT_NE(view, nullptr) << "the loading screen is up";
    EXPECT_EQ(view->percentage->text, "0%");

    // Added after the screen's own subscriber, so this one sees what the screen shows.
    std::vector<std::string> shown;
    // Unlike the raw pointer, the reference turns false once the view is destroyed, which the
    // listener and the last check rely on.
    tessel::Ref<LoadingProgressView> viewRef = view;
    G::O->SceneLoader->ProgressListeners.AddListener([&](const std::string&, float progress) {
        ASSERT_TRUE(viewRef);
        // Each entry joins the reported value, the label and the bar, so one comparison proves
        // that all three agree: a report of 0.3 gives "0.3: 30% 0.3".
        shown.push_back(Vare::FloatText(progress) + ": " + viewRef->percentage->text + " " +
                        Vare::FloatText(viewRef->bar->fillAmount));
    });
    engine->RunSeconds(3.0);
    EXPECT_EQ(shown, (std::vector<std::string>{"0.3: 30% 0.3", "0.6: 60% 0.6", "0.9: 90% 0.9", "1: 100% 1"}));
    EXPECT_FALSE(viewRef) << "hidden at the end";
}

TEST_F(StartUpTest, LoadingScreenCaptionSpeaksTheChosenLanguage) {
    const struct {
        tessel::SystemLanguage language;
        const char* caption;
    } cases[] = {{tessel::SystemLanguage::English, "Loading…"},
                 {tessel::SystemLanguage::Russian, "Загрузка…"}};
    for (const auto& c : cases) {
        // The old engine goes first because a plain assignment would build the new one while the
        // old still exists. Scenes are not registered again, so the registrations have to outlast
        // an engine.
        engine.reset();
        engine = std::make_unique<tessel::Engine>();
        // Set before the load so that the language is in place when the globals start up.
        LocalizationManager::SetDeviceLanguageOverride(c.language);
        SceneManager::LoadScene("Globals");
        engine->RunFrames(3);
        ASSERT_NE(Object::FindObjectOfType<LoadingProgressView>(), nullptr) << "the loading screen is up";
        ASSERT_NE(Caption(), nullptr);
        EXPECT_EQ(Caption()->text, c.caption) << static_cast<int>(c.language);
    }
}

TEST_F(FrameTest, LoadingScreenOnItsOwnShowsNothingLoading) {
    RegisterScenes();
    SceneManager::LoadScene("LoadingScene");
    engine->RunFrames(2);
    auto* view = Object::FindObjectOfType<LoadingProgressView>();
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->percentage->text, "0%");
    EXPECT_EQ(view->bar->fillAmount, 0.0f);
    const Object* caption = Object::Find("Caption");
    ASSERT_NE(caption, nullptr);
    EXPECT_EQ(caption->GetComponent<tessel::Text>()->text, "Loading…") << "the scene text without a registry";
    // 45.6 percent is rounded to 46 rather than cut to 45, while the bar keeps the exact fraction.
    view->Show(0.456f);
    EXPECT_EQ(view->percentage->text, "46%");
    EXPECT_FLOAT_EQ(view->bar->fillAmount, 0.456f);
}

}  // namespace
