#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Object.h"
#include "engine/core/Transform.h"
#include "engine/scene/Prefab.h"
#include "support/EngineFixture.h"

using namespace tessel;

namespace {

std::vector<std::string> journal;

class Recorder : public Behaviour {
public:
    std::string label = "r";
    int wiredValue = 0;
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
    CoreLifecycle() { journal.clear(); }
};

using Journal = std::vector<std::string>;

TEST_F(CoreLifecycle, CreateEnableFirstFrameFrameInOrder) {
    Object& o = Object::Create("o");
    o.AddComponent<Recorder>();
    EXPECT_EQ(journal, (Journal{"r.Awake", "r.OnEnable"}));
    Frames(2);
    EXPECT_EQ(journal, (Journal{"r.Awake", "r.OnEnable", "r.Start", "r.Update", "r.Update"}));
}

TEST_F(CoreLifecycle, BuilderWiresFieldsBeforeAwake) {
    Prefab prefab{"p", TransformKind::Plain, [](Object& root) {
                      auto& r = root.AddComponent<Recorder>();
                      r.wiredValue = 7;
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
    Destroy(o);
    EXPECT_TRUE(r);  // still there until the frame ends
    Frames(1);
    EXPECT_FALSE(r);
    EXPECT_FALSE(childRef);
    EXPECT_EQ(r.get(), nullptr);
    EXPECT_THROW((void)r->label, MissingReferenceException);
    EXPECT_EQ(journal, (Journal{"r.Update", "r.OnDisable", "r.OnDestroy"}));
    EXPECT_EQ(Object::Find("child"), nullptr);
}

TEST_F(CoreLifecycle, DestroyImmediateAndComponentDestroy) {
    Object& o = Object::Create("o");
    Ref<Recorder> r = &o.AddComponent<Recorder>();
    Ref<Object> ref = &o;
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
    Ref<Object> o = &Object::Create("o");
    o->AddComponent<SelfDestroyer>();
    o->AddComponent<Recorder>();
    Frames(1);
    EXPECT_FALSE(o);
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

TEST_F(CoreLifecycle, FindByNameTagTypeAndChildren) {
    Object& a = Object::Create("a");
    a.tag = "Player";
    Object& b = Object::Create("b", &a.transform());
    b.AddComponent<Recorder>().label = "deep";
    Object& hidden = Object::Create("hidden");
    hidden.SetActive(false);
    hidden.AddComponent<Recorder>().label = "hidden";

    EXPECT_EQ(Object::Find("b"), &b);
    EXPECT_EQ(Object::Find("hidden"), nullptr);
    EXPECT_EQ(Object::FindWithTag("Player"), &a);
    EXPECT_EQ(Object::FindObjectsOfType<Recorder>().size(), 1u);
    EXPECT_EQ(Object::FindObjectsOfType<Recorder>(FindInactive::Include).size(), 2u);
    ASSERT_NE(a.GetComponentInChildren<Recorder>(), nullptr);
    EXPECT_EQ(a.GetComponentInChildren<Recorder>()->label, "deep");
    EXPECT_EQ(b.GetComponentInParent<Transform>(), &b.transform());
}

}  // namespace
