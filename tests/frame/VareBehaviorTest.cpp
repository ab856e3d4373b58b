/*
 * Tests a component that finds objects below its own by name, and also prints, measures and runs
 * delayed actions. Lookups without a parent read a name map that is filled on first use and
 * refreshed only by Update, while lookups given a parent walk the tree anew, depth first. The
 * fixture creates the component before any children exist, so a test has to add its children
 * before the first map lookup or call Update afterwards. Delayed actions are coroutines of the
 * component and advance only while the engine runs frames.
 */
#include "frame/VareBehavior.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include "FrameTest.h"
#include "engine/core/RectTransform.h"
#include "engine/core/Time.h"
#include "frame/VareObject.h"

namespace frame_test {

// The name matters here: a typed lookup without a name searches for a child called like the class,
// and the namespace is not part of it.
struct Marker : tessel::Behaviour {};

}  // namespace frame_test

namespace {

using frame_test::Marker;
using tessel::Object;
using tessel::Vector3;

class VareBehaviorTest : public FrameTest {
protected:
    // Children join their parent in creation order, so the order of these calls decides which of
    // two equal names a walk meets first.
    Object& Child(const std::string& name, Object& parent) {
        return Object::Create(name, &parent.transform());
    }

    // Must stay declared before behaviour, since members are initialised in declaration order and
    // the component is added to this object.
    Object& root = Object::Create("Root");
    VareBehavior& behaviour = root.AddComponent<VareBehavior>();
};

TEST_F(VareBehaviorTest, MapKeepsTheLastOfRepeatedNamesWhileSearchFindsTheFirst) {
    // Root: Icon (a), Panel: [Icon (b)]. The map meets b last; the search meets a first.
    Object& a = Child("Icon", root);
    Object& panel = Child("Panel", root);
    Object& b = Child("Icon", panel);
    EXPECT_EQ(behaviour.GetChild("Icon"), &b);
    EXPECT_EQ(VareBehavior::GetChild("Icon", &root), &a);
    EXPECT_EQ(behaviour.GetChild("Panel"), &panel);
}

TEST_F(VareBehaviorTest, SearchGoesIntoAnEarlierSiblingBeforeALaterDirectChild) {
    // Root: Panel: [Icon (b)], Icon (a). Depth first, so b comes first; a is met last by the map.
    Object& panel = Child("Panel", root);
    Object& b = Child("Icon", panel);
    Object& a = Child("Icon", root);
    EXPECT_EQ(VareBehavior::GetChild("Icon", &root), &b);
    EXPECT_EQ(behaviour.GetChild("Icon"), &a);
    EXPECT_EQ(VareBehavior::GetChild("Icon", &panel), &b);
    EXPECT_EQ(VareBehavior::GetChild("Missing", &root), nullptr);
    // A null parent is answered like an unknown name, with null instead of an exception.
    EXPECT_EQ(VareBehavior::GetChild("Icon", static_cast<const Object*>(nullptr)), nullptr);
}

TEST_F(VareBehaviorTest, MapSeesLaterChildrenOnlyAfterUpdateAndNeverForgets) {
    Child("First", root);
    // This lookup fills the map, which is why "Late", added right after it, is unknown until
    // Update.
    EXPECT_NE(behaviour.GetChild("First"), nullptr);
    Object& late = Child("Late", root);
    // The map lookup throws for an unknown name, where the tree search returns null.
    EXPECT_THROW(behaviour.GetChild("Late"), std::out_of_range);
    behaviour.children().Update();
    EXPECT_EQ(behaviour.GetChild("Late"), &late);

    // Destroyed at once and not at the end of a frame, because the test runs no frame before it
    // updates the map again.
    tessel::DestroyImmediate(late);
    behaviour.children().Update();
    EXPECT_EQ(behaviour.children().count("Late"), 1u) << "Update adds and replaces, never removes";
    EXPECT_EQ(behaviour.GetChild("Late"), nullptr) << "a destroyed object counts as empty";
}

TEST_F(VareBehaviorTest, TypedLookupsThrowForUnknownNamesAndGiveEmptyForMissingComponents) {
    Object& marked = Child("Marker", root);
    Marker& marker = marked.AddComponent<Marker>();
    Object& plain = Child("Plain", root);
    Object& panel = Child("Panel", root);
    Object& deep = Child("Deep", panel);
    Marker& deepMarker = deep.AddComponent<Marker>();

    EXPECT_EQ(behaviour.GetChild<Marker>(), &marker) << "named like the class";
    // A known name without the wanted component gives null; only an unknown name throws.
    EXPECT_EQ(behaviour.GetChild<Marker>("Plain"), nullptr);
    EXPECT_EQ(behaviour.GetChild<Marker>("Deep", &panel), &deepMarker);
    (void)plain;

    // Each call asks for a name that does not exist where it looks: "Marker" is a sibling of the
    // panel, and "Deep" lies under the panel, not under the plain object. Typed lookups throw
    // runtime_error, while the untyped map lookup throws out_of_range, which is a logic_error, so
    // one handler for either type does not catch the other.
    const struct {
        const char* expected;
        std::function<void()> call;
    } failures[] = {
        {"No child with name 'Nowhere'", [&] { behaviour.GetChild<Marker>("Nowhere"); }},
        {"No child with name 'Marker'", [&] { behaviour.GetChild<Marker>("Marker", &panel); }},
        {"No child with name 'Deep'", [&] { behaviour.GetChild<Marker>("Deep", &plain); }},
    };
    for (const auto& f : failures) {
        // Caught by hand because the message is compared too, and it has to name the child that
        // was sought.
        try {
            f.call();
            ADD_FAILURE() << "no exception for " << f.expected;
        } catch (const std::runtime_error& e) {
            EXPECT_STREQ(e.what(), f.expected);
        }
    }

    // A separate object without children is needed, as the root already has a child named Marker.
    Object& other = Object::Create("Other");
    auto& bare = other.AddComponent<VareBehavior>();
    try {
        bare.GetChild<Marker>();
        ADD_FAILURE() << "no exception without a child named Marker";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "No child with name 'Marker'");
    }
}

TEST_F(VareBehaviorTest, VareChildAddsAVareObjectOnceAndEmptyForUnknownNames) {
    Object& icon = Child("Icon", root);
    ASSERT_EQ(icon.GetComponent<VareObject>(), nullptr);
    // The first call adds the missing component and the second finds it again, so repeated lookups
    // leave a single VareObject on the child.
    VareObject* first = behaviour.GetVareChild("Icon");
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(&first->gameObject(), &icon);
    EXPECT_EQ(behaviour.GetVareChild("Icon"), first);
    EXPECT_EQ(icon.GetComponents<VareObject>().size(), 1u);
    EXPECT_EQ(behaviour.GetVareChild("Nothing"), nullptr);

    Object& panel = Child("Panel", root);
    Object& inner = Child("Inner", panel);
    // Here a name missing from the map gives null, although GetChild would throw for it.
    EXPECT_EQ(behaviour.GetVareChild("Panel"), nullptr) << "added after the map was built";
    behaviour.children().Update();
    VareObject* panelObject = behaviour.GetVareChild("Panel");
    ASSERT_NE(panelObject, nullptr);
    // The parent may be given as a VareObject or as a plain object, and both routes end at the
    // same component.
    EXPECT_EQ(&VareBehavior::GetVareChild("Inner", panelObject)->gameObject(), &inner);
    EXPECT_EQ(VareBehavior::GetVareChild("Inner", &panel), inner.GetComponent<VareObject>());
    EXPECT_EQ(VareBehavior::GetVareChild("Icon", &panel), nullptr);
}

TEST_F(VareBehaviorTest, OwnVareObjectIsFoundButNeverAdded) {
    EXPECT_EQ(behaviour.vareObject(), nullptr);
    // Asks the object itself, to show that reading the property did not add a component.
    EXPECT_EQ(root.GetComponent<VareObject>(), nullptr);
    // Added after a lookup that came back empty, so the check below also shows that the empty
    // answer was not remembered.
    auto& own = root.AddComponent<VareObject>();
    EXPECT_EQ(behaviour.vareObject(), &own);
}

TEST_F(VareBehaviorTest, PrintPrefixesTheObjectNameAndJoinsValues) {
    // Drops whatever was logged before, so that Lines() holds just the three prints.
    log->Clear();
    behaviour.print(1, nullptr, "x");
    behaviour.print();
    // An empty reference prints as null like a null pointer, an object prints as its name, and a
    // call without values still logs the prefix.
    behaviour.print(std::string("text"), 0.9f, tessel::Ref<Object>(), &root, Vector3(1, 2.5f, 0));
    EXPECT_EQ(Lines(), (std::vector<std::string>{"<b>Root</b>: 1, null, x", "<b>Root</b>: ",
                                                 "<b>Root</b>: text, 0.9, null, Root, (1, 2.5, 0)"}));
}

TEST_F(VareBehaviorTest, SizeOfRectanglesAndOfEverythingElse) {
    Object& ui = Object::CreateUI("Panel");
    static_cast<tessel::RectTransform&>(ui.transform()).SetSizeDelta({200, 50});
    auto& uiBehaviour = ui.AddComponent<VareBehavior>();
    EXPECT_EQ(uiBehaviour.size(), Vector3(200, 50, 0));
    EXPECT_EQ(VareBehavior::GetSize(&ui.transform()), Vector3(200, 50, 0));
    // The root was not created as a UI object and has no rectangle, so its size is zero in all
    // directions.
    EXPECT_EQ(behaviour.GetSize(), Vector3(0, 0, 0));
    EXPECT_EQ(VareBehavior::GetSize(&root), Vector3(0, 0, 0));
    // Transforms and objects have separate overloads, so a bare nullptr would be ambiguous without
    // the cast.
    EXPECT_EQ(VareBehavior::GetSize(static_cast<const Object*>(nullptr)), Vector3(0, 0, 0));
}

class PerformTest : public VareBehaviorTest {
protected:
    void SetUp() override {
        VareBehaviorTest::SetUp();
        // Scheduled before the test body runs, so each test of this fixture starts with one action
        // waiting for 0.5 seconds.
        behaviour.PerformWithDelay(0.5f, [this] { ++calls; });
    }
    int calls = 0;
};

TEST_F(PerformTest, RunsOnceAfterTheDelay) {
    // The two runs stop at 0.45 and about 0.55 seconds, on either side of the delay; the third
    // shows that the action does not repeat.
    engine->RunSeconds(0.45);
    EXPECT_EQ(calls, 0);
    engine->RunSeconds(0.1);
    EXPECT_EQ(calls, 1);
    engine->RunSeconds(1.0);
    EXPECT_EQ(calls, 1);
}

TEST_F(PerformTest, WaitsInScaledGameTime) {
    // At scale 0 the two seconds add nothing to the wait, so the full delay is still ahead once
    // the scale returns to 1.
    tessel::Time::SetTimeScale(0.0f);
    engine->RunSeconds(2.0);
    EXPECT_EQ(calls, 0);
    tessel::Time::SetTimeScale(1.0f);
    engine->RunSeconds(0.55);
    EXPECT_EQ(calls, 1);
}

TEST_F(PerformTest, IsCancelledWithItsComponent) {
    const struct {
        const char* what;
        std::function<void(Object&, VareBehavior&)> cancel;
    } cases[] = {
        {"stopped routines", [](Object&, VareBehavior& b) { b.StopAllCoroutines(); }},
        {"deactivated object", [](Object& o, VareBehavior&) { o.SetActive(false); }},
        {"destroyed component", [](Object&, VareBehavior& b) { tessel::Destroy(b); }},
        {"destroyed object", [](Object& o, VareBehavior&) { tessel::Destroy(o); }},
    };
    for (const auto& c : cases) {
        // A fresh object per case, since a cancelled one may be inactive or destroyed.
        Object& object = Object::Create(c.what);
        auto& owner = object.AddComponent<VareBehavior>();
        int count = 0;
        // The action refers to a local of this pass, so the engine has to run beyond the 0.2
        // second delay before the pass ends.
        owner.PerformWithDelay(0.2f, [&count] { ++count; });
        c.cancel(object, owner);
        engine->RunSeconds(0.5);
        EXPECT_EQ(count, 0) << c.what;
    }
    // Four cases of 0.5 seconds each make two seconds, well past the delay of the fixture's
    // action, which has therefore run once.
    EXPECT_EQ(calls, 1) << "the fixture's own action is not touched";
}

TEST_F(PerformTest, PerformAloneDoesNothingUntilStarted) {
    int count = 0;
    // Perform only builds the routine; frames pass without effect until a component starts it.
    tessel::Routine routine = behaviour.Perform(0.0f, [&count] { ++count; });
    engine->RunFrames(3);
    EXPECT_EQ(count, 0);
    // The routine is moved into the component, which drives it from here on. Even with a delay of
    // zero the action waits for the next frame and does not run inside this call.
    behaviour.StartCoroutine(std::move(routine));
    EXPECT_EQ(count, 0) << "the wait comes first";
    engine->RunFrames(1);
    EXPECT_EQ(count, 1);
}

}  // namespace
