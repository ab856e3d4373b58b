/*
 * Takes objects and components through creation, enabling, frames, reparenting and destruction,
 * and checks which callbacks arrive and in what order. Recorder components append "label.Callback"
 * to one shared journal, which a test compares with the list it expects, often after clearing it
 * to drop the calls of its set-up. On an active object Awake and OnEnable come as soon as a
 * component is added, while Start, Update and the deferred Destroy wait for Frames(). Small helper
 * behaviours destroy, throw or run an action from inside a callback, to show that the rest of the
 * frame carries on correctly.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Object.h"
#include "engine/core/Transform.h"
#include "engine/scene/Prefab.h"
#include "support/EngineFixture.h"

using namespace tessel;

namespace {

// Shared by all recorders, so it also shows the order of calls between different objects.
std::vector<std::string> journal;

// The label is read at each call. One set after AddComponent therefore names only the later calls:
// on an active object Awake and OnEnable are already written as "r".
class Recorder : public Behaviour {
public:
    std::string label = "r";
    int wiredValue = 0;
    // Stays -1 until Awake runs, then holds what wiredValue was at that moment.
    int seenInAwake = -1;

    void Awake() override {
        seenInAwake = wiredValue;
        journal.push_back(label + ".Awake");
    }
    void OnEnable() override { journal.push_back(label + ".OnEnable"); }
    void Start() override { journal.push_back(label + ".Start"); }
    void Update() override { journal.push_back(label + ".Update"); }
    void OnDisable() override { journal.push_back(label + ".OnDisable"); }
    void OnDestroy() override { journal.push_back(label + ".OnDestroy"); }
};

class CoreLifecycle : public testing_support::EngineFixture {
protected:
    // The journal outlives each fixture, so calls left by an earlier test must go first.
    CoreLifecycle() { journal.clear(); }
};

using Journal = std::vector<std::string>;

TEST_F(CoreLifecycle, CreateEnableFirstFrameFrameInOrder) {
    Object& o = Object::Create("o");
    o.AddComponent<Recorder>();
    EXPECT_EQ(journal, (Journal{"r.Awake", "r.OnEnable"}));
    // Start comes once, ahead of the first Update; the second frame brings only another Update.
    Frames(2);
    EXPECT_EQ(journal, (Journal{"r.Awake", "r.OnEnable", "r.Start", "r.Update", "r.Update"}));
}

TEST_F(CoreLifecycle, BuilderWiresFieldsBeforeAwake) {
    Prefab prefab{"p", TransformKind::Plain, [](Object& root) {
                      auto& r = root.AddComponent<Recorder>();
                      r.wiredValue = 7;
                      // Marks when the builder runs. "built" standing before "r.Awake" shows that
                      // AddComponent inside a builder does not wake the component yet.
                      journal.push_back("built");
                  }};
    Object& o = Instantiate(prefab);
    EXPECT_EQ(journal, (Journal{"built", "r.Awake", "r.OnEnable"}));
    EXPECT_EQ(o.GetComponent<Recorder>()->seenInAwake, 7);
}

TEST_F(CoreLifecycle, DeactivationAndDisableCallOnDisableAndStopUpdates) {
    Object& o = Object::Create("o");
    auto& r = o.AddComponent<Recorder>();
    Frames(1);
    journal.clear();
    o.SetActive(false);
    Frames(1);
    o.SetActive(true);
    // The object is active again, so this alone brings the second OnDisable. Neither frame spent
    // switched off gives an Update, and Start does not come again after the last enabling.
    r.SetEnabled(false);
    Frames(1);
    r.SetEnabled(true);
    Frames(1);
    EXPECT_EQ(journal, (Journal{"r.OnDisable", "r.OnEnable", "r.OnDisable", "r.OnEnable", "r.Update"}));
}

TEST_F(CoreLifecycle, InactiveObjectWakesOnlyWhenActivated) {
    Object& parent = Object::Create("parent");
    parent.SetActive(false);
    Object& child = Object::Create("child", &parent.transform());
    // The child's own flag is on, but its parent is inactive, so not even Awake is called until
    // the parent is activated.
    child.AddComponent<Recorder>();
    Frames(1);
    EXPECT_TRUE(journal.empty());
    EXPECT_FALSE(child.activeInHierarchy());
    parent.SetActive(true);
    Frames(1);
    EXPECT_EQ(journal, (Journal{"r.Awake", "r.OnEnable", "r.Start", "r.Update"}));
}

TEST_F(CoreLifecycle, DestroyWaitsForEndOfFrameThenReferencesAreEmpty) {
    Object& o = Object::Create("o");
    Object& child = Object::Create("child", &o.transform());
    Ref<Recorder> r = &o.AddComponent<Recorder>();
    Ref<Object> childRef = &child;
    Frames(1);
    journal.clear();
    // Only marks the object: the next frame still calls its Update, then OnDisable and OnDestroy,
    // and the child goes with it.
    Destroy(o);
    EXPECT_TRUE(r);  // still there until the frame ends
    Frames(1);
    EXPECT_FALSE(r);
    EXPECT_FALSE(childRef);
    EXPECT_EQ(r.get(), nullptr);
    // An emptied Ref gives null from get() but throws when used through the arrow.
    EXPECT_THROW((void)r->label, MissingReferenceException);
    EXPECT_EQ(journal, (Journal{"r.Update", "r.OnDisable", "r.OnDestroy"}));
    EXPECT_EQ(Object::Find("child"), nullptr);
}

TEST_F(CoreLifecycle, DestroyImmediateAndComponentDestroy) {
    Object& o = Object::Create("o");
    Ref<Recorder> r = &o.AddComponent<Recorder>();
    Ref<Object> ref = &o;
    // Takes effect at once and leaves the object itself alive. No frame has run, so the journal
    // has no Start.
    DestroyImmediate(*r);
    EXPECT_FALSE(r);
    EXPECT_TRUE(ref);
    EXPECT_EQ(o.GetComponent<Recorder>(), nullptr);
    DestroyImmediate(o);
    EXPECT_FALSE(ref);
    EXPECT_EQ(journal, (Journal{"r.Awake", "r.OnEnable", "r.OnDisable", "r.OnDestroy"}));
}

class SelfDestroyer : public Behaviour {
public:
    void Update() override { Destroy(gameObject()); }
};

TEST_F(CoreLifecycle, ComponentCanDestroyItsOwnObjectDuringUpdate) {
    // Held by Ref, since a plain reference could not be asked whether the object is gone.
    Ref<Object> o = &Object::Create("o");
    o->AddComponent<SelfDestroyer>();
    o->AddComponent<Recorder>();
    Frames(1);
    EXPECT_FALSE(o);
}

// Runs an action in its Update: the component that frees others while a frame calls out.
class Reaper : public Behaviour {
public:
    std::function<void()> action;
    void Update() override {
        if (action) {
            // Empties the member before the call, so the action runs in one frame only, although
            // the reaper lives on into the next.
            std::exchange(action, nullptr)();
        }
    }
};

// Labelled before it wakes: a component made while a frame runs.
class NewRecorder : public Recorder {
public:
    // Set in the constructor, so that even Awake is written as "n".
    NewRecorder() { label = "n"; }
};

// What a frame holds of its components must never reach one freed during the frame, nor one made in
// the frame (in memory a freed one left): that one starts on the next frame, as any new one does.
TEST_F(CoreLifecycle, ComponentsFreedDuringAFrameAreSkippedAndNewOnesWaitForTheNext) {
    struct Case {
        const char* what;
        void (*free)(Object& later, Recorder& recorder);
        Journal frame;  // the frame that frees: the freed parts' calls, the new ones' and what is left
        Journal next;
    };
    // Both OnDisable calls come before the first OnDestroy, and the parent's before the child's.
    const Journal objectFreed = {"r.OnDisable", "child.OnDisable", "r.OnDestroy", "child.OnDestroy"};
    const Journal componentFreed = {"r.OnDisable", "r.OnDestroy"};
    // Takes the first list by value, so the shared lists above stay as they are.
    auto with = [](Journal j, const Journal& more) {
        j.insert(j.end(), more.begin(), more.end());
        return j;
    };
    const Case cases[] = {
        {"a later object", [](Object& later, Recorder&) { DestroyImmediate(later); }, objectFreed, {}},
        {"a later component",
         [](Object&, Recorder& r) { DestroyImmediate(r); },
         with(componentFreed, {"child.Update"}),
         {"child.Update"}},
        {"a later object, then a new one",
         [](Object& later, Recorder&) {
             DestroyImmediate(later);
             Object::Create("new").AddComponent<NewRecorder>();
         },
         with(objectFreed, {"n.Awake", "n.OnEnable"}),
         {"n.Start", "n.Update"}},
        {"a later component, then new ones on the same object",
         [](Object& later, Recorder& r) {
             DestroyImmediate(r);
             // On the next frame all three Starts precede the first Update, and the new components
             // update before the child's recorder, though that one is older.
             for (int i = 0; i < 3; ++i) {
                 later.AddComponent<NewRecorder>();
             }
         },
         with(componentFreed,
              {"n.Awake", "n.OnEnable", "n.Awake", "n.OnEnable", "n.Awake", "n.OnEnable", "child.Update"}),
         {"n.Start", "n.Start", "n.Start", "n.Update", "n.Update", "n.Update", "child.Update"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Made first so that its reaper updates before anything on "later", which is then freed
        // while its own Update is still due.
        Object& first = Object::Create("first");
        auto& reaper = first.AddComponent<Reaper>();
        Object& later = Object::Create("later");
        Object::Create("child", &later.transform()).AddComponent<Recorder>().label = "child";
        auto& recorder = later.AddComponent<Recorder>();
        // Gets the recorders' Start calls out of the way before the frame that is measured.
        Frames(1);
        reaper.action = [&later, &recorder, &c] { c.free(later, recorder); };
        journal.clear();
        Frames(1);
        EXPECT_EQ(journal, c.frame);
        journal.clear();
        Frames(1);
        EXPECT_EQ(journal, c.next);
        // The cases share one scene. Looking up by name copes with a "later" already freed and a
        // "new" never made; the child goes with its parent.
        for (const char* name : {"first", "later", "new"}) {
            if (Object* o = Object::Find(name)) {
                DestroyImmediate(*o);
            }
        }
        journal.clear();
    }
}

// Whether an object is active in the hierarchy is kept, not walked: it must follow every change of an
// active flag or a parent above it, also one made from a callback of that change.
TEST_F(CoreLifecycle, ActiveInHierarchyFollowsEveryFlagAndParentChange) {
    Object& a = Object::Create("a");
    Object& b = Object::Create("b", &a.transform());
    Object& c = Object::Create("c", &b.transform());
    Object& d = Object::Create("d", &c.transform());
    Object& other = Object::Create("other");
    const std::vector<Object*> all = {&a, &b, &c, &d, &other};
    // The reference answer, worked out afresh: an object is active only if its own flag and those
    // of all its parents are on.
    auto walked = [](const Object& o) {
        for (const Object* p = &o; p != nullptr; p = p->parentObject()) {
            if (!p->activeSelf()) {
                return false;
            }
        }
        return true;
    };
    struct Step {
        const char* what;
        std::function<void()> change;
    };
    // Each step builds on the state the previous one left, so their order matters. After
    // "grandparent on", for instance, c and d stay inactive only because c was switched off one
    // step earlier.
    const Step steps[] = {
        {"grandparent off", [&] { b.SetActive(false); }},
        {"child off under an inactive parent", [&] { c.SetActive(false); }},
        {"grandparent on, child still off", [&] { b.SetActive(true); }},
        {"child on", [&] { c.SetActive(true); }},
        {"another root off", [&] { other.SetActive(false); }},
        {"moved under the inactive root", [&] { c.transform().SetParent(&other.transform()); }},
        {"root on with the moved child", [&] { other.SetActive(true); }},
        {"moved back under an inactive parent",
         [&] {
             b.SetActive(false);
             c.transform().SetParent(&b.transform());
         }},
        {"moved to the scene's root", [&] { c.transform().SetParent(nullptr); }},
        {"top off and the child moved under it again",
         [&] {
             // With a off, switching b on changes nothing: b, c and d stay inactive until the last
             // step.
             a.SetActive(false);
             c.transform().SetParent(&b.transform());
             b.SetActive(true);
         }},
        {"all on", [&] { a.SetActive(true); }},
    };
    for (const Step& s : steps) {
        s.change();
        // Checks all five, so a change that wrongly reaches an unrelated object is caught too.
        for (const Object* o : all) {
            EXPECT_EQ(o->activeInHierarchy(), walked(*o)) << s.what << ": " << o->name;
        }
    }
}

class Thrower : public Behaviour {
public:
    void Update() override { throw std::runtime_error("boom"); }
};

TEST_F(CoreLifecycle, ExceptionInCallbackIsLoggedAndOthersStillRun) {
    Object::Create("bad").AddComponent<Thrower>();
    Object::Create("good").AddComponent<Recorder>();
    Frames(1);
    EXPECT_TRUE(log->Contains("Exception in Update of 'bad': boom"));
    EXPECT_EQ(journal.back(), "r.Update");
}

// Its Awake does not call Recorder's, and the callbacks it inherits still write "r", so a call
// that should not come would show in the journal.
class HalfMade : public Recorder {
public:
    void Awake() override {
        journal.push_back("h.Awake");
        // Asked for before the throw and with no delay, so it would be due in the first frame if
        // it were kept.
        Invoke("Late", 0.0f, [] { journal.push_back("h.Late"); });
        throw std::runtime_error("no store");
    }
    void OnApplicationPause(bool) override { journal.push_back("h.OnApplicationPause"); }
};

// A component whose Awake threw is half made: neither enabling it again, nor a frame, nor a pause
// calls it, and what it asked for before it threw does not run; only OnDestroy comes.
TEST_F(CoreLifecycle, AComponentWhoseAwakeThrewGetsNoStartOrUpdate) {
    Object& o = Object::Create("o");
    auto& half = o.AddComponent<HalfMade>();
    Frames(2);
    half.SetEnabled(false);
    half.SetEnabled(true);
    o.SetActive(false);
    o.SetActive(true);
    engine->SetApplicationPaused(true);
    Frames(1);
    EXPECT_TRUE(log->Contains("Exception in Awake of 'o': no store"));
    DestroyImmediate(o);
    // No OnDisable, because the component was never enabled.
    EXPECT_EQ(journal, (Journal{"h.Awake", "r.OnDestroy"}));
}

TEST_F(CoreLifecycle, FindByNameTagTypeAndChildren) {
    Object& a = Object::Create("a");
    a.tag = "Player";
    Object& b = Object::Create("b", &a.transform());
    b.AddComponent<Recorder>().label = "deep";
    Object& hidden = Object::Create("hidden");
    hidden.SetActive(false);
    hidden.AddComponent<Recorder>().label = "hidden";

    EXPECT_EQ(Object::Find("b"), &b);
    // Find passes over inactive objects, and FindObjectsOfType does so too unless told to include
    // them: one recorder against two.
    EXPECT_EQ(Object::Find("hidden"), nullptr);
    EXPECT_EQ(Object::FindWithTag("Player"), &a);
    EXPECT_EQ(Object::FindObjectsOfType<Recorder>().size(), 1u);
    EXPECT_EQ(Object::FindObjectsOfType<Recorder>(FindInactive::Include).size(), 2u);
    ASSERT_NE(a.GetComponentInChildren<Recorder>(), nullptr);
    EXPECT_EQ(a.GetComponentInChildren<Recorder>()->label, "deep");
    // The search begins at the object itself, so b's own transform is found and not that of a.
    EXPECT_EQ(b.GetComponentInParent<Transform>(), &b.transform());
}

}  // namespace
