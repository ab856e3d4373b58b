/*
 * Drives SceneManager through loads, unloads, background loads and failures, and checks which
 * scenes remain and in what order things happen. Scenes A, B and C each build one root object with
 * a Marker, which writes to a shared journal when it wakes and when it is destroyed. A listener
 * adds a line for each loaded scene, so a test can compare the whole order of events. Loads asked
 * for between frames take effect at once, while background loads move on only as Frames runs the
 * engine.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Object.h"
#include "engine/scene/Resources.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/Sprite.h"
#include "support/EngineFixture.h"

using namespace tessel;

namespace {

// Global so that markers and the load listener can both reach it. The fixture's constructor
// empties it, so a test sees only its own events.
std::vector<std::string> journal;

class Marker : public Behaviour {
public:
    void Awake() override { journal.push_back(name() + ".Awake"); }
    void OnDestroy() override { journal.push_back(name() + ".OnDestroy"); }
};

class SceneLoading : public testing_support::EngineFixture {
protected:
    SceneLoading() {
        journal.clear();
        for (std::string n : {"A", "B", "C"}) {
            // The builder copies the name because it runs later, when the loop's string is gone.
            // Scene "A" gets the root "Aroot".
            SceneManager::RegisterScene(n,
                                        [n](Scene&) { Object::Create(n + "root").AddComponent<Marker>(); });
        }
        SceneManager::sceneLoaded().AddListener(
            [](Scene& s, LoadSceneMode) { journal.push_back("loaded " + s.name()); });
    }

    // Lists scenes in SceneManager's own order. The persistent scene is not among them, even while
    // it holds objects.
    static std::vector<std::string> Loaded() {
        std::vector<std::string> names;
        for (int i = 0; i < SceneManager::sceneCount(); ++i) {
            names.push_back(SceneManager::GetSceneAt(i).name());
        }
        return names;
    }
};

using Names = std::vector<std::string>;

TEST_F(SceneLoading, SingleReplacesAdditiveAdds) {
    SceneManager::LoadScene("A");
    SceneManager::LoadScene("B", LoadSceneMode::Additive);
    EXPECT_EQ(Loaded(), (Names{"A", "B"}));
    EXPECT_EQ(SceneManager::GetActiveScene()->name(), "A");
    SceneManager::LoadScene("C");
    EXPECT_EQ(Loaded(), (Names{"C"}));
    EXPECT_EQ(SceneManager::GetActiveScene()->name(), "C");
    // On a single load the old scenes' objects are destroyed before the new ones wake, and a scene
    // is reported as loaded only after its objects are awake.
    EXPECT_EQ(journal, (Names{"Aroot.Awake", "loaded A", "Broot.Awake", "loaded B", "Aroot.OnDestroy",
                              "Broot.OnDestroy", "Croot.Awake", "loaded C"}));
}

TEST_F(SceneLoading, LoadDuringAFrameTakesEffectAtItsEnd) {
    SceneManager::LoadScene("A");
    class Switcher : public Behaviour {
    public:
        bool seenOld = false;
        void Update() override {
            SceneManager::LoadScene("B");
            // Runs straight after the request, so finding the old root shows that the switch has
            // not happened yet.
            seenOld = Object::Find("Aroot") != nullptr;
        }
    };
    Object& keeper = Object::Create("keeper");
    // Without this the single load of "B" would destroy the keeper along with "A", and the checks
    // on the switcher below would have nothing to read.
    DontDestroyOnLoad(keeper);
    Ref<Switcher> s = &keeper.AddComponent<Switcher>();
    Frames(1);
    EXPECT_TRUE(s->seenOld);
    EXPECT_EQ(Loaded(), (Names{"B"}));
    EXPECT_TRUE(s) << "persistent objects survive single loads";
    EXPECT_NE(Object::Find("keeper"), nullptr);
}

TEST_F(SceneLoading, UnknownSceneIsAnErrorAndChangesNothing) {
    SceneManager::LoadScene("A");
    SceneManager::LoadScene("Nope");
    // The background form returns no operation for an unknown name, so callers have to check for
    // null before using it.
    EXPECT_EQ(SceneManager::LoadSceneAsync("Nope"), nullptr);
    EXPECT_EQ(Loaded(), (Names{"A"}));
    EXPECT_TRUE(log->Contains("Scene 'Nope' couldn't be loaded"));
}

// A window draws what it loads: the scene's art decoded ahead reaches the backend before the scene's
// first frame, so the load's last step waits for every picture to be taken.
TEST_F(SceneLoading, BackgroundLoadWaitsForItsArtDecodedAhead) {
    Resources::SetDecodeAhead(true);
    auto felt = std::make_shared<Sprite>();
    felt->texture = std::make_shared<Texture2D>();
    felt->texture->width = 1;
    felt->texture->height = 1;
    felt->texture->source = [] { return std::vector<uint8_t>{0, 128, 0, 255}; };
    Resources::Register("Felt", felt);
    // The list after the builder names the art to decode ahead for this scene.
    SceneManager::RegisterScene("Table", [](Scene&) {}, {"Felt"});
    SceneManager::LoadScene("A");
    auto op = SceneManager::LoadSceneAsync("Table", LoadSceneMode::Additive);
    ASSERT_NE(op, nullptr);
    // An ordinary background load gets to 0.9 within six frames, as the next test shows. Here ten
    // are not enough, because nobody has taken the picture yet.
    Frames(10);
    EXPECT_LT(op->progress(), 0.9f);
    EXPECT_FALSE(op->isDone());
    std::shared_ptr<const Texture2D> taken;
    // The test plays the backend's part and takes the picture itself, waiting at least five
    // seconds for the decoding before it gives up.
    for (int wait = 0; !taken && wait < 500; ++wait) {
        taken = Resources::TakeDecodedAhead();
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_EQ(taken, felt->texture);
    Frames(2);
    EXPECT_TRUE(op->isDone());
    EXPECT_EQ(Loaded(), (Names{"A", "Table"}));
    // Drops "Felt" from the registry, which other tests in the process share.
    Resources::Clear();
}

TEST_F(SceneLoading, BackgroundLoadClimbsTo09AndWaitsForActivation) {
    SceneManager::LoadScene("A");
    auto op = SceneManager::LoadSceneAsync("B", LoadSceneMode::Additive);
    ASSERT_NE(op, nullptr);
    // Set before the first frame runs, so the load stops at 0.9 instead of finishing.
    op->allowSceneActivation = false;
    int completions = 0;
    op->completed.AddListener([&](AsyncOperation& o) {
        ++completions;
        EXPECT_TRUE(o.isDone());
    });
    std::vector<float> progress;
    for (int i = 0; i < 6; ++i) {
        Frames(1);
        progress.push_back(op->progress());
    }
    EXPECT_LT(progress[0], 0.9f);
    EXPECT_FLOAT_EQ(progress.back(), 0.9f);
    // Sorted values mean that progress never goes backwards from one frame to the next. Equal
    // neighbours are allowed, since it rests at 0.9.
    EXPECT_TRUE(std::is_sorted(progress.begin(), progress.end()));
    EXPECT_FALSE(op->isDone());
    EXPECT_EQ(Loaded(), (Names{"A"}));
    op->allowSceneActivation = true;
    Frames(1);
    EXPECT_TRUE(op->isDone());
    EXPECT_FLOAT_EQ(op->progress(), 1.0f);
    // The listener runs once, and by then the operation already counts as done, as the check
    // inside it shows.
    EXPECT_EQ(completions, 1);
    EXPECT_EQ(Loaded(), (Names{"A", "B"}));
    EXPECT_EQ(SceneManager::GetActiveScene()->name(), "A") << "additive loads do not change the active scene";
}

TEST_F(SceneLoading, UnloadInTheBackgroundAndActiveScene) {
    SceneManager::LoadScene("A");
    SceneManager::LoadScene("B", LoadSceneMode::Additive);
    // A Ref goes empty when its target is gone, so it can be tested after the unload, where a
    // plain pointer would dangle.
    Ref<Scene> a = SceneManager::GetSceneByName("A");
    // Moves the active role to "B" first, so that "A" is unloaded as an inactive scene.
    ASSERT_TRUE(SceneManager::SetActiveScene(*SceneManager::GetSceneByName("B")));
    auto op = SceneManager::UnloadSceneAsync("A");
    ASSERT_NE(op, nullptr);
    EXPECT_TRUE(op->isDone());  // between frames it happens at once
    EXPECT_FALSE(a) << "an unloaded scene's reference is empty";
    EXPECT_EQ(Loaded(), (Names{"B"}));
    EXPECT_EQ(SceneManager::UnloadSceneAsync("B"), nullptr) << "the last scene stays";
    Object& made = Object::Create("made");
    EXPECT_EQ(made.scene()->name(), "B") << "new objects go to the active scene";
}

TEST_F(SceneLoading, PersistentObjectsKeepTheirChildren) {
    SceneManager::LoadScene("A");
    Object& root = Object::Create("globals");
    Ref<Object> child = &Object::Create("manager", &root.transform());
    DontDestroyOnLoad(child.get() ? *child : root);  // not a root: refused with a warning
    EXPECT_TRUE(log->Contains("DontDestroyOnLoad only works for root objects"));
    DontDestroyOnLoad(root);
    SceneManager::LoadScene("B");
    SceneManager::LoadScene("C");
    // The child was refused on its own but went along with its root, so it outlives both single
    // loads.
    EXPECT_TRUE(child);
    EXPECT_EQ(child->scene(), SceneManager::PersistentScene());
    EXPECT_EQ(Loaded(), (Names{"C"}));
}

// A builder that throws leaves nothing behind and stops nothing: the objects it made never wake,
// the scenes loaded before an additive load stay, the load completes as failed, and the rest of the
// frame (rendering, end-of-frame destruction) still runs.
TEST_F(SceneLoading, ABuilderThatThrowsLeavesNoSceneAndTheFrameGoesOn) {
    SceneManager::RegisterScene("Broken", [](Scene&) {
        // Made before the throw, so the failed load has an object to clean up. Had it woken, its
        // Marker would have written "half.Awake".
        Object::Create("half").AddComponent<Marker>();
        throw std::runtime_error("layout file missing");
    });
    struct Case {
        const char* name;
        LoadSceneMode mode;
        // A failed single load ends with no scene at all, not even "A", while a failed additive
        // one leaves "A" loaded.
        Names loadedAfter;
    };
    for (const Case& c :
         {Case{"single", LoadSceneMode::Single, {}}, Case{"additive", LoadSceneMode::Additive, {"A"}}}) {
        // The single round leaves no scene behind, so "A" is loaded anew to give both rounds the
        // same start. The journal is cleared after that, so the counts below cover only the
        // failing load.
        SceneManager::LoadScene("A");
        journal.clear();
        log->Clear();
        int renders = 0;
        engine->SetRenderHook([&renders] { ++renders; });
        Object& doomed = Object::Create("doomed");
        auto op = SceneManager::LoadSceneAsync("Broken", c.mode);
        ASSERT_NE(op, nullptr);
        bool failedWhenCompleted = false;
        op->completed.AddListener([&](AsyncOperation& o) { failedWhenCompleted = o.failed(); });
        // The new object belongs to the active scene "A". In the single round it would go with
        // that scene anyway, so it is the additive round that shows end-of-frame destruction still
        // working.
        Ref<Object> doomedRef = &doomed;
        Destroy(doomed);
        EXPECT_NO_THROW(Frames(5)) << c.name;
        EXPECT_TRUE(op->isDone()) << c.name;
        EXPECT_TRUE(op->failed()) << c.name;
        EXPECT_TRUE(failedWhenCompleted) << c.name;
        EXPECT_EQ(Loaded(), c.loadedAfter) << c.name;
        EXPECT_EQ(SceneManager::GetSceneByName("Broken"), nullptr) << c.name;
        EXPECT_EQ(Object::Find("half"), nullptr) << c.name;
        // Five frames and five renders: the frame in which the builder threw was rendered too.
        EXPECT_EQ(renders, 5) << c.name;
        EXPECT_FALSE(doomedRef) << c.name;
        EXPECT_TRUE(log->Contains("Scene 'Broken' could not be built: layout file missing")) << c.name;
        EXPECT_EQ(std::count(journal.begin(), journal.end(), "loaded Broken"), 0) << c.name;
        EXPECT_EQ(std::count(journal.begin(), journal.end(), "half.Awake"), 0) << c.name;
        if (!c.loadedAfter.empty()) {
            ASSERT_NE(SceneManager::GetActiveScene(), nullptr) << c.name;
            EXPECT_EQ(SceneManager::GetActiveScene()->name(), "A") << c.name;
        }
        // The hook refers to a counter local to this round, so it must be removed before the
        // counter goes out of scope.
        engine->SetRenderHook(nullptr);
    }
}

}  // namespace
