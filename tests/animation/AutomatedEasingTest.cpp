/*
 * Checks the easing shortcuts and the component that starts an easing by itself. Both put requests
 * into the shared list of EasingManager, which each frame advances and from which finished
 * requests disappear; a finished request of the component starts its Nexts and calls its
 * activable. The fixture makes a frame 0.25 seconds long, so expected values follow from counting
 * frames: an easing of one second is a quarter done after one frame and complete after four. The
 * tests look at the requests first and then at the eased values.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "animation/Activable.h"
#include "animation/AutomatedEasing.h"
#include "animation/EasingFixture.h"
#include "animation/EasingManager.h"
#include "animation/Extensions.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Object.h"
#include "engine/core/RectTransform.h"
#include "engine/render/Light.h"
#include "engine/scene/Prefab.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

using namespace tessel;
using Easing::AudioProperty;
using Easing::AutomatedEasing;
using Easing::Curve;
using Easing::EasingManager;
using Easing::Extensions;
using Easing::LightProperty;
using Easing::PlacementProperty;

namespace {

// Counts its calls, so a test can tell a callback that ran once from one that was missed or
// repeated.
class CountingActivable : public Easing::Activable {
public:
    int activations = 0;
    void Activate() override { ++activations; }
};

// A placement type derived from the plain one, which the automated easing must not accept.
class SpecialTransform : public Transform {};

class EasingShortcuts : public animation_tests::EasingFixture {
protected:
    void SetUp() override { UseStep(0.25); }

    // An object whose AutomatedEasing is configured before it wakes, as scene data would be.
    AutomatedEasing& Placed(const std::string& name, const std::function<void(AutomatedEasing&)>& configure) {
        // Filled in while the prefab builds its object, and therefore set once Instantiate
        // returns. Configuring there matters because a component that plays on enable starts its
        // easing as it wakes, before the caller could set a field.
        AutomatedEasing* out = nullptr;
        Prefab prefab{name, TransformKind::Plain, [&](Object& o) {
                          out = &o.AddComponent<AutomatedEasing>();
                          configure(*out);
                      }};
        Instantiate(prefab);
        return *out;
    }
};

// Each shortcut takes only the values its target needs, yet a request has fields for all kinds of
// target. The checks fix what the other fields hold.
TEST_F(EasingShortcuts, PlacementShortcutsFillTheUnusedFieldsWithFixedValues) {
    Transform& plain = Object::Create("plain").transform();
    RectTransform& rect = static_cast<RectTransform&>(Object::CreateUI("rect").transform());
    int calls = 0;
    Extensions::Easing(
        plain, PlacementProperty::LocalScale, Curve::InQuad, {2, 2, 2}, 1.0f, 0.5f,
        [&](const std::any& p) { calls += std::any_cast<int>(p); }, 7);
    Extensions::Easing(rect, PlacementProperty::LocalPosition, Curve::Direct, {10, 20, 0}, 0.5f);
    ASSERT_EQ(EasingManager::Requests.size(), 2u);
    const Easing::Request& r = *EasingManager::Requests[0];
    EXPECT_EQ(r.Placement.get(), &plain);
    EXPECT_FALSE(r.Audio);
    EXPECT_EQ(r.PlacementProperty, PlacementProperty::LocalScale);
    EXPECT_EQ(r.AudioProperty, AudioProperty::Pitch);
    EXPECT_EQ(r.Curve, Curve::InQuad);
    EXPECT_EQ(r.Vector3, Vector3(2, 2, 2));
    EXPECT_EQ(r.Color, Color(0, 0, 0, 1));
    EXPECT_EQ(r.Float, 0.0f);
    EXPECT_EQ(r.Time, 1.0f);
    EXPECT_EQ(r.Delay, 0.5f);
    EXPECT_EQ(EasingManager::Requests[1]->Placement.get(), &rect);
    // Two frames are 0.5 seconds, the full time of the second request, which has no delay.
    Frames(2);
    EXPECT_EQ(rect.anchoredPosition(), Vector2(10, 20)) << "a UI element eases like any placement";
    // Six frames in all make 1.5 seconds: 0.5 of delay and 1 of easing.
    Frames(4);
    EXPECT_EQ(plain.localScale(), Vector3(2, 2, 2));
    // The callback adds its parameter, so 7 means one call with the right value; two calls would
    // give 14.
    EXPECT_EQ(calls, 7);
}

TEST_F(EasingShortcuts, AudioShortcutEasesVolume) {
    auto& source = Object::Create("music").AddComponent<AudioSource>();
    Extensions::Easing(source, AudioProperty::Volume, Curve::Direct, 0.0f, 1.0f);
    const Easing::Request& r = *EasingManager::Requests[0];
    EXPECT_EQ(r.PlacementProperty, PlacementProperty::LocalPosition);
    EXPECT_EQ(r.Vector3, Vector3(0, 0, 0));
    Frames(1);
    // One frame is a quarter of the way from 1 to 0: 1 - 0.25 = 0.75.
    EXPECT_FLOAT_EQ(source.volume(), 0.75f);
}

// The scalar shortcut eases intensity, range or angle and fills the rest with the fixed values; the
// vector shortcut's three numbers are the colour a light is eased to.
TEST_F(EasingShortcuts, LightShortcutsEaseTheirPropertyAndFillTheRest) {
    Light& light = Object::Create("lamp").AddComponent<Light>();
    light.color = Color::white();
    Extensions::Easing(light, LightProperty::Range, Curve::Direct, 20.0f, 1.0f, 0.0f, {}, {});
    const Easing::Request& r = *EasingManager::Requests[0];
    EXPECT_EQ(r.Light.get(), &light);
    EXPECT_FALSE(r.Placement);
    EXPECT_EQ(r.LightProperty, LightProperty::Range);
    EXPECT_EQ(r.PlacementProperty, PlacementProperty::LocalPosition);
    EXPECT_EQ(r.AudioProperty, AudioProperty::Pitch);
    EXPECT_EQ(r.Vector3, Vector3(0, 0, 0));
    EXPECT_EQ(r.Color, Color(0, 0, 0, 1));
    EXPECT_EQ(r.Float, 20.0f);
    Extensions::Easing(light, LightProperty::Color, Curve::Direct, Vector3(1, 0.5f, 0), 1.0f);
    EXPECT_EQ(EasingManager::Requests[1]->Vector3, Vector3(1, 0.5f, 0));
    Frames(4);
    EXPECT_FLOAT_EQ(light.range, 20.0f);
    // The vector has no alpha; the light still ends with an alpha of 1.
    EXPECT_EQ(light.color, Color(1, 0.5f, 0, 1)) << "warm light, not black";
}

// A light target takes the colour shortcut for Color and the scalar one for the other properties.
TEST_F(EasingShortcuts, AutomatedEasingOnALight) {
    struct Case {
        const char* name;
        LightProperty property;
        std::function<bool(const Light&)> reached;
    };
    const Case cases[] = {
        {"colour", LightProperty::Color, [](const Light& l) { return l.color == Color(0, 1, 0, 1); }},
        {"intensity", LightProperty::Intensity, [](const Light& l) { return l.intensity == 4.0f; }},
        {"angle", LightProperty::Angle, [](const Light& l) { return l.spotAngle == 4.0f; }},
    };
    for (const Case& c : cases) {
        Light& light = Object::Create(c.name).AddComponent<Light>();
        Placed(std::string("fader ") + c.name, [&](AutomatedEasing& e) {
            e.Target = &light;
            e.LightProperty = c.property;
            e.Vector3 = Vector3(0, 1, 0);
            e.Float = 4.0f;
        });
        // Time is left at its default of one second, which four frames complete.
        Frames(4);
        EXPECT_TRUE(c.reached(light)) << c.name;
    }
}

// The second easing does not play on enable, so only the end of the first can start it. Each takes
// 0.5 seconds, or two frames.
TEST_F(EasingShortcuts, AutomatedEasingPlaysWhenEnabledAndChainsIntoNextsThenActivable) {
    auto& activable = Object::Create("listener").AddComponent<CountingActivable>();
    Transform* first = nullptr;
    AutomatedEasing& second = Placed("second", [&](AutomatedEasing& e) {
        e.Target = &e.transform();
        e.PlayOnEnable = false;
        e.Vector3 = {0, 5, 0};
        e.Time = 0.5f;
    });
    AutomatedEasing& a = Placed("first", [&](AutomatedEasing& e) {
        first = &e.transform();
        e.Target = &e.transform();
        e.Vector3 = {4, 0, 0};
        e.Time = 0.5f;
        // The empty entry has to be skipped without stopping the chain.
        e.Nexts = {&second, nullptr};
        e.AdditionnalCallBack = &activable;
    });
    (void)a;
    ASSERT_EQ(EasingManager::Requests.size(), 1u) << "only the component playing on enable started";
    Frames(1);
    // After 0.25 of 0.5 seconds x is halfway to 4.
    EXPECT_EQ(first->localPosition().x, 2.0f);
    Frames(1);
    EXPECT_EQ(first->localPosition().x, 4.0f);
    EXPECT_EQ(activable.activations, 1);
    // The finished request has left the list and the one for the next easing has joined it within
    // the same frame, so the size is 1 again.
    ASSERT_EQ(EasingManager::Requests.size(), 1u) << "the next easing started from the callback";
    Frames(2);
    EXPECT_EQ(second.transform().localPosition().y, 5.0f);
    EXPECT_EQ(activable.activations, 1) << "the second component has no activable";
}

// Each easing lasts exactly one frame, and its end starts the other. A request added during a
// frame is first advanced in the next one; were it advanced at once, this loop would keep a single
// frame busy without end.
TEST_F(EasingShortcuts, TwoComponentsListingEachOtherLoopForever) {
    AutomatedEasing* a = nullptr;
    AutomatedEasing* b = nullptr;
    std::vector<char> played;
    auto& onA = Object::Create("a-done").AddComponent<CountingActivable>();
    auto& onB = Object::Create("b-done").AddComponent<CountingActivable>();
    b = &Placed("b", [&](AutomatedEasing& e) {
        e.Target = &e.transform();
        e.PlayOnEnable = false;
        e.Time = 0.25f;
        e.AdditionnalCallBack = &onB;
    });
    a = &Placed("a", [&](AutomatedEasing& e) {
        e.Target = &e.transform();
        e.PlayOnEnable = false;
        e.Time = 0.25f;
        e.Nexts = {b};
        e.AdditionnalCallBack = &onA;
    });
    // The link back can be set only now, when both components exist. Neither plays on enable, so
    // the loop waits for the call of Play.
    b->Nexts = {a};
    a->Play();
    Frames(9);
    // The first easing ends in frames 1, 3, 5, 7 and 9, the second in frames 2, 4, 6 and 8. After
    // frame 9 the second has just been started again, which is the one request left.
    EXPECT_EQ(onA.activations, 5);
    EXPECT_EQ(onB.activations, 4);
    EXPECT_EQ(EasingManager::Requests.size(), 1u);
}

// Once started, an easing no longer needs the component that asked for it: the request stays in
// the manager's list, and its end still reaches the activable.
TEST_F(EasingShortcuts, ChainGoesOnAfterTheComponentIsDestroyed) {
    auto& done = Object::Create("done").AddComponent<CountingActivable>();
    // The target has an object of its own, so destroying the easing's object leaves the eased
    // placement alive.
    Object& target = Object::Create("target");
    AutomatedEasing& e = Placed("easing", [&](AutomatedEasing& c) {
        c.Target = &target.transform();
        c.Time = 0.5f;
        c.AdditionnalCallBack = &done;
    });
    DestroyImmediate(e.gameObject());
    Frames(2);
    EXPECT_EQ(done.activations, 1);
}

TEST_F(EasingShortcuts, AutomatedEasingOnAudioPlayer) {
    auto& source = Object::Create("music").AddComponent<AudioSource>();
    Placed("fader", [&](AutomatedEasing& e) {
        e.Target = &source;
        e.AudioProperty = AudioProperty::Volume;
        e.Float = 0.5f;
    });
    Frames(2);
    // Halfway through the default second, the volume is halfway from 1 to 0.5.
    EXPECT_FLOAT_EQ(source.volume(), 0.75f);
}

// Three targets that cannot be eased: a type derived from a supported one, a behaviour of another
// kind, and none at all. The first two are logged, the missing one is passed over silently, hence
// two messages for three components.
TEST_F(EasingShortcuts, UnsupportedOrMissingTargetStartsNothing) {
    auto& done = Object::Create("done").AddComponent<CountingActivable>();
    Object& holder = Object::Create("holder");
    SpecialTransform& derived = holder.AddComponent<SpecialTransform>();
    Placed("derived", [&](AutomatedEasing& e) {
        e.Target = &derived;
        e.AdditionnalCallBack = &done;
    });
    Placed("behaviour", [&](AutomatedEasing& e) {
        e.Target = &done;
        e.AdditionnalCallBack = &done;
    });
    Placed("none", [&](AutomatedEasing& e) { e.AdditionnalCallBack = &done; });
    EXPECT_TRUE(EasingManager::Requests.empty());
    auto messages = log->Messages();
    ASSERT_EQ(messages.size(), 2u);
    // The message carries the full type name with its namespace, so moving or renaming the test's
    // classes changes the expected text.
    EXPECT_EQ(messages[0], "Can't use AutomatedEasing with (anonymous namespace)::SpecialTransform");
    EXPECT_EQ(messages[1], "Can't use AutomatedEasing with (anonymous namespace)::CountingActivable");
    // Two seconds, twice the default time, in which a wrongly started easing would have finished
    // and called the activable.
    Frames(8);
    EXPECT_EQ(done.activations, 0);
}

}  // namespace

namespace {

// Adds nothing to Image, so its type is the only reason it can be refused.
class DerivedImage : public Image {};

class AutomatedEasingUi : public EasingShortcuts {};

// Only the target is set, which leaves curve, time and colour to the defaults: a straight course
// of one second to (0, 0, 0, 0).
TEST_F(AutomatedEasingUi, DefaultsFadeAnImageLinearlyToTransparentBlackOnEachEnable) {
    Object& picture = Object::CreateUI("picture");
    auto& image = picture.AddComponent<Image>();
    image.color = Color(1, 1, 1, 1);
    AutomatedEasing& fade = Placed("fade", [&](AutomatedEasing& e) { e.Target = &image; });
    Frames(1);
    EXPECT_EQ(image.color, Color(0.75f, 0.75f, 0.75f, 0.75f));
    Frames(3);
    EXPECT_EQ(image.color, Color(0, 0, 0, 0));
    EXPECT_TRUE(EasingManager::Requests.empty()) << "played once";
    // The second run starts from the colour the image has when it is enabled again: from opaque
    // red, half a second leads to (0.5, 0, 0, 0.5).
    image.color = Color(1, 0, 0, 1);
    fade.SetEnabled(false);
    fade.SetEnabled(true);
    Frames(2);
    EXPECT_EQ(image.color, Color(0.5f, 0, 0, 0.5f));
}

TEST_F(AutomatedEasingUi, EasesLabelsAndGroups) {
    Object& panel = Object::CreateUI("panel");
    auto& group = panel.AddComponent<CanvasGroup>();
    auto& text = Object::CreateUI("label", &panel.transform()).AddComponent<Text>();
    text.color = Color(0, 0, 0, 1);
    Placed("label fade", [&](AutomatedEasing& e) {
        e.Target = &text;
        e.Color = Color(1, 1, 1, 1);
    });
    Placed("group fade", [&](AutomatedEasing& e) {
        e.Target = &group;
        e.Float = 0.5f;
        // A group is eased by Float. Were this colour's alpha of 1 used instead, the group would
        // stay at 1 and not reach 0.75 halfway to 0.5.
        e.Color = Color(1, 0, 0, 1);
    });
    Frames(2);
    EXPECT_EQ(text.color, Color(0.5f, 0.5f, 0.5f, 1));
    EXPECT_FLOAT_EQ(group.alpha, 0.75f);
}

// The exact type decides, so an image of a derived class is refused even though it could be used
// as an Image.
TEST_F(AutomatedEasingUi, ImageOfADerivedTypeIsRefused) {
    auto& image = Object::CreateUI("picture").AddComponent<DerivedImage>();
    Placed("fade", [&](AutomatedEasing& e) { e.Target = &image; });
    EXPECT_TRUE(EasingManager::Requests.empty());
    EXPECT_TRUE(log->Contains("Can't use AutomatedEasing with (anonymous namespace)::DerivedImage"));
}

}  // namespace
