/*
 * Checks that a registry lists the enabled components of one type in the order of their enabling.
 * Listed adds itself in OnEnable and removes itself in OnDisable, so switching off, deactivating
 * and destroying all take it out by the same callback, and Names turns the live list into object
 * names for comparison.
 */
#include "engine/core/LiveRegistry.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Object.h"
#include "support/EngineFixture.h"

using namespace tessel;

namespace {

class Listed : public Behaviour {
public:
    static LiveRegistry<Listed>& Registry() {
        // One registry for the whole process, which outlives the fixture; a component left enabled
        // would still be listed after the test body.
        static LiveRegistry<Listed> registry;
        return registry;
    }
    void OnEnable() override { Registry().Add(*this); }
    void OnDisable() override { Registry().Remove(*this); }
};

std::vector<std::string> Names() {
    std::vector<std::string> out;
    for (Listed* l : Listed::Registry().Live()) {
        out.push_back(l->gameObject().name);
    }
    return out;
}

using LiveRegistryTest = testing_support::EngineFixture;

// The order is the order of enabling; disabling, deactivating and destroying take an entry out, and
// a destroyed one never comes back as a dangling pointer.
TEST_F(LiveRegistryTest, ListsLiveComponentsInTheOrderTheyWereEnabled) {
    using List = std::vector<std::string>;
    Object& a = Object::Create("a");
    Object& b = Object::Create("b");
    Object& c = Object::Create("c");
    Listed& la = a.AddComponent<Listed>();
    b.AddComponent<Listed>();
    c.AddComponent<Listed>();
    EXPECT_EQ(Names(), (List{"a", "b", "c"}));
    la.SetEnabled(false);
    EXPECT_EQ(Names(), (List{"b", "c"}));
    la.SetEnabled(true);
    EXPECT_EQ(Names(), (List{"b", "c", "a"})) << "enabled again: at the end";
    b.SetActive(false);
    EXPECT_EQ(Names(), (List{"c", "a"}));
    // No frame is needed: OnDisable runs inside the call, so the entry is gone before the memory
    // is.
    DestroyImmediate(c);
    EXPECT_EQ(Names(), (List{"a"}));
    EXPECT_FALSE(Listed::Registry().Empty());
    DestroyImmediate(a);
    EXPECT_TRUE(Listed::Registry().Empty());
    DestroyImmediate(b);
}

}  // namespace
