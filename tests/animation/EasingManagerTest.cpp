/*
 * Steps a headless engine frame by frame and checks what registered easings write, when they call
 * back and what happens to their records. Register reads the origin and adds a record to Requests;
 * each frame a manager object advances the records, writes the eased values, runs the callbacks of
 * finished ones and returns those records to Request::Stack for reuse. Requests, Obsoletes and
 * Stack are static and outlive an engine, so the fixture clears them around each test. Tests that
 * need exact timing call UseStep first, because it replaces the engine and empties those lists.
 */
#include <gtest/gtest.h>

#include <any>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "animation/EasingFixture.h"
#include "animation/EasingManager.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/NullAudioBackend.h"
#include "engine/core/Object.h"
#include "engine/core/Transform.h"
#include "engine/render/Light.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

using namespace tessel;
using Easing::AudioProperty;
using Easing::Curve;
using Easing::EasingManager;
using Easing::LightProperty;
using Easing::PlacementProperty;
using Easing::Request;

namespace {

class EasingStep : public animation_tests::EasingFixture {
protected:
    // Eases the local position of `t` to `to`.
    static void Move(Transform& t, Vector3 to, float time, float delay = 0.0f, Easing::EasingCallBack cb = {},
                     std::any parameter = {}, Curve curve = Curve::Direct) {
        // Only the transform slot is filled, so the light and audio selectors, the colour and the
        // float target are placeholders that the placement easing does not use.
        EasingManager::Register(&t, nullptr, nullptr, nullptr, nullptr, nullptr,
                                PlacementProperty::LocalPosition, LightProperty::Angle, AudioProperty::Volume,
                                curve, to, Color::black(), 0.0f, time, delay, std::move(cb),
                                std::move(parameter));
    }

    // Counts messages that contain the text, each at most once however often the text occurs in
    // it.
    int CountLines(const std::string& text) const {
        int n = 0;
        for (const auto& m : log->Messages()) {
            n += m.find(text) != std::string::npos ? 1 : 0;
        }
        return n;
    }
};

// A duration of 0 is accepted and still waits for a frame: registering alone leaves the position
// untouched. The extra frames at the end show that the callback is not repeated once the record
// has left the list.
TEST_F(EasingStep, ZeroDurationWritesTargetAndCallsBackAtFirstStep) {
    Transform& t = Object::Create("box").transform();
    int calls = 0;
    std::any seen;
    Move(
        t, {3, 4, 5}, 0.0f, 0.0f, [&](const std::any& p) { ++calls, seen = p; }, std::string("payload"));
    EXPECT_EQ(t.localPosition(), Vector3(0, 0, 0)) << "nothing is written before the first step";
    Frames(1);
    EXPECT_EQ(t.localPosition(), Vector3(3, 4, 5));
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(std::any_cast<std::string>(seen), "payload");
    EXPECT_TRUE(EasingManager::Requests.empty());
    Frames(3);
    EXPECT_EQ(calls, 1);
}

TEST_F(EasingStep, DelayOvershootIsAddedBeforeTheFramesTime) {
    // With frames of 0.1 the 0.25 delay is used up during the third frame, which passes it by
    // 0.05. That frame still writes nothing; the surplus is carried into the fourth.
    UseStep(0.1);
    Transform& t = Object::Create("box").transform();
    Move(t, {1, 0, 0}, 1.0f, 0.25f);
    // The origin was read at registration; a change made meanwhile is overwritten at the first
    // advancing frame.
    t.SetLocalPosition({5, 0, 0});
    for (int frame = 1; frame <= 3; ++frame) {
        Frames(1);
        EXPECT_EQ(t.localPosition().x, 5.0f) << "untouched while delayed, frame " << frame;
    }
    Frames(1);
    ASSERT_EQ(EasingManager::Requests.size(), 1u);
    // The 0.05 left over plus this frame's 0.1 gives 0.15. The position is then 0 + 1·0.15,
    // counted from the origin 0 read at registration and not from the 5 set later.
    EXPECT_NEAR(EasingManager::Requests[0]->TimeSpent, 0.15f, 1e-5f);
    EXPECT_NEAR(t.localPosition().x, 0.15f, 1e-5f);
}

// Four frames of 0.25 fill the one-second duration, so t is 0.25, 0.5, 0.75 and 1. With InQuad the
// first value is 1 + 2·0.0625 = 1.125 and the last lands on the target itself, which is why exact
// comparison works.
TEST_F(EasingStep, RunsForItsDurationAlongTheCurveAndFinishesOnTarget) {
    UseStep(0.25);
    Transform& t = Object::Create("box").transform();
    t.SetLocalPosition({1, 1, 1});
    int calls = 0;
    Move(
        t, {3, 1, -1}, 1.0f, 0.0f, [&](const std::any&) { ++calls; }, {}, Curve::InQuad);
    std::vector<float> xs;
    for (int i = 0; i < 4; ++i) {
        Frames(1);
        xs.push_back(t.localPosition().x);
        EXPECT_EQ(calls, i == 3 ? 1 : 0) << "called back in the frame that reaches the duration";
    }
    // x = 1 + 2·t²
    EXPECT_EQ(xs, (std::vector<float>{1.125f, 1.5f, 2.125f, 3.0f}));
    EXPECT_EQ(t.localPosition(), Vector3(3, 1, -1));
}

TEST_F(EasingStep, EveryPlacementPropertyReadsAndWritesItsOwnValue) {
    UseStep(0.5);
    struct Case {
        PlacementProperty property;
        Vector3 target;
    };
    // The parent's offset and 20 degree turn make world and local values differ, so a property
    // that read or wrote the wrong space would miss its number. The child itself starts at local
    // zero with scale 1.
    for (Case c :
         {Case{PlacementProperty::LocalPosition, {4, 0, 0}}, Case{PlacementProperty::Position, {14, 0, 0}},
          Case{PlacementProperty::Rotation, {0, 0, 60}}, Case{PlacementProperty::LocalRotation, {0, 0, 40}},
          Case{PlacementProperty::LocalScale, {3, 3, 3}}}) {
        Object& parent = Object::Create("parent");
        parent.transform().SetLocalPosition({10, 0, 0});
        parent.transform().SetLocalEulerAngles({0, 0, 20});
        Transform& t = Object::Create("child", &parent.transform()).transform();
        EasingManager::Register(&t, nullptr, nullptr, nullptr, nullptr, nullptr, c.property,
                                LightProperty::Angle, AudioProperty::Volume, Curve::Direct, c.target,
                                Color::black(), 0.0f, 1.0f, 0.0f, {}, {});
        // Half of the one-second duration, so each value is midway: Position goes from world 10 to
        // 14 and reads 12, Rotation from 20 to 60 and reads 40, LocalRotation from 0 to 40 and
        // reads 20.
        Frames(1);
        const int p = static_cast<int>(c.property);
        switch (c.property) {
            case PlacementProperty::LocalPosition:
                EXPECT_NEAR(t.localPosition().x, 2.0f, 1e-4f) << p;
                break;
            case PlacementProperty::Position:
                EXPECT_NEAR(t.position().x, 12.0f, 1e-4f) << p;
                break;
            case PlacementProperty::Rotation:
                EXPECT_NEAR(t.eulerAngles().z, 40.0f, 1e-3f) << p << ": from the world angle 20";
                break;
            case PlacementProperty::LocalRotation:
                EXPECT_NEAR(t.localEulerAngles().z, 20.0f, 1e-3f) << p;
                break;
            case PlacementProperty::LocalScale:
                EXPECT_NEAR(t.localScale().y, 2.0f, 1e-5f) << p;
                break;
        }
        DestroyImmediate(parent);
        // This second half-second frame brings the easing to its full duration, so its record is
        // gone before the next case registers.
        Frames(1);
    }
}

// Each light property is read at registration and written on the way: half way after half the time.
TEST_F(EasingStep, EveryLightPropertyReadsAndWritesItsOwnValue) {
    UseStep(0.5);
    struct Case {
        const char* name;
        LightProperty property;
        float target;
        Color targetColor;
        std::function<float(const Light&)> read;
        float halfWay;
    };
    // The halfway values follow from the starting light set in the loop: intensity 1 to 3 gives 2,
    // range 10 to 20 gives 15, angle 30 to 90 gives 60, and the red channel 1 to 0 gives 0.5.
    const Case cases[] = {
        {"intensity", LightProperty::Intensity, 3, {}, [](const Light& l) { return l.intensity; }, 2},
        {"range", LightProperty::Range, 20, {}, [](const Light& l) { return l.range; }, 15},
        {"angle", LightProperty::Angle, 90, {}, [](const Light& l) { return l.spotAngle; }, 60},
        {"colour", LightProperty::Color, 0, Color(0, 0, 1, 0), [](const Light& l) { return l.color.r; },
         0.5f},
    };
    for (const Case& c : cases) {
        Light& light = Object::Create(c.name).AddComponent<Light>();
        light.intensity = 1;
        light.range = 10;
        light.spotAngle = 30;
        light.color = Color::white();
        EasingManager::Register(nullptr, &light, nullptr, nullptr, nullptr, nullptr,
                                PlacementProperty::LocalPosition, c.property, AudioProperty::Volume,
                                Curve::Direct, {}, c.targetColor, c.target, 1.0f, 0.0f, {}, {});
        Frames(1);
        EXPECT_NEAR(c.read(light), c.halfWay, 1e-5f) << c.name;
        Frames(1);
        // The colour reader returns only the red channel, so the finished colour is compared as a
        // whole here, alpha included.
        if (c.property == LightProperty::Color) {
            EXPECT_EQ(light.color, c.targetColor) << c.name;
            EXPECT_EQ(light.intensity, 1.0f) << c.name << ": only its own property moves";
        } else {
            EXPECT_NEAR(c.read(light), c.target, 1e-5f) << c.name;
            EXPECT_EQ(light.color, Color::white()) << c.name << ": only its own property moves";
        }
        DestroyImmediate(light.gameObject());
    }
}

// Volume runs down from 1 to 0.2. After two of the four frames it is 1 − 0.8·0.5 = 0.6, which
// shows that a falling target works like a rising one.
TEST_F(EasingStep, EasesAnAudioPlayersVolume) {
    UseStep(0.25);
    auto& source = Object::Create("music").AddComponent<AudioSource>();
    source.SetVolume(1.0f);
    EasingManager::Register(nullptr, nullptr, &source, nullptr, nullptr, nullptr,
                            PlacementProperty::LocalPosition, LightProperty::Angle, AudioProperty::Volume,
                            Curve::Direct, {}, Color::black(), 0.2f, 1.0f, 0.0f, {}, {});
    Frames(2);
    EXPECT_NEAR(source.volume(), 0.6f, 1e-6f);
    Frames(2);
    EXPECT_NEAR(source.volume(), 0.2f, 1e-6f);
}

// The easing on b is registered before the one on a, although a was created first, so creation
// order cannot pass for registration order. The zero-length one is registered last yet calls back
// first, because it finishes in an earlier frame.
TEST_F(EasingStep, TwoRequestsFinishingTogetherCallBackInRegistrationOrder) {
    Transform& a = Object::Create("a").transform();
    Transform& b = Object::Create("b").transform();
    std::vector<std::string> order;
    Move(b, {1, 0, 0}, 0.05f, 0.0f, [&](const std::any&) { order.push_back("first"); });
    Move(a, {1, 0, 0}, 0.05f, 0.0f, [&](const std::any&) { order.push_back("second"); });
    Move(a, {2, 0, 0}, 0.0f, 0.0f, [&](const std::any&) { order.push_back("instant"); });
    Frames(1);
    EXPECT_EQ(order, (std::vector<std::string>{"instant"}));
    Frames(5);
    EXPECT_EQ(order, (std::vector<std::string>{"instant", "first", "second"}));
}

// Both easings start from 0 and both write in the same frame: the first gives 5, the second −5.
// The later record is stepped after the earlier one, so its value remains.
TEST_F(EasingStep, LaterRegisteredEasingOfTheSamePropertyWritesLast) {
    UseStep(0.5);
    Transform& t = Object::Create("box").transform();
    Move(t, {10, 0, 0}, 1.0f);
    Move(t, {-10, 0, 0}, 1.0f);
    Frames(1);
    EXPECT_FLOAT_EQ(t.localPosition().x, -5.0f);
}

TEST_F(EasingStep, CallbackRegisteringOnTheSamePropertyStartsFromTheValueJustWritten) {
    UseStep(0.25);
    Transform& t = Object::Create("box").transform();
    Request* finishing = nullptr;
    Request* started = nullptr;
    // This callback registers a new easing while the manager is still finishing the old one. The
    // new record is added at the end of Requests, which is why back() finds it.
    Move(t, {1, 0, 0}, 0.5f, 0.0f, [&](const std::any&) {
        Move(t, {3, 0, 0}, 1.0f);
        started = EasingManager::Requests.back().get();
    });
    finishing = EasingManager::Requests.back().get();
    Frames(2);
    EXPECT_EQ(t.localPosition().x, 1.0f) << "the new easing does not advance in the frame it was registered";
    ASSERT_NE(started, nullptr);
    // The finishing record goes to the stack only after its callback has returned. Had it been
    // returned earlier, the registration inside the callback would have taken it and overwritten
    // the request still in use.
    EXPECT_NE(started, finishing) << "a record still calling back is not reused";
    ASSERT_EQ(EasingManager::Requests.size(), 1u);
    EXPECT_EQ(EasingManager::Requests[0]->OriginVector3, Vector3(1, 0, 0));
    ASSERT_EQ(Request::Stack.size(), 1u);
    EXPECT_EQ(Request::Stack.back().get(), finishing);
    // The first advance of the new easing: 1 + (3 − 1)·0.25 = 1.5. An origin read before the final
    // write would give a different number.
    Frames(1);
    EXPECT_FLOAT_EQ(t.localPosition().x, 1.5f);
}

// Losing the target stops the writes but not the clock. One frame before the destruction and two
// after make 0.75 seconds, so the callback has to wait for the fourth.
TEST_F(EasingStep, DestroyedTargetIsNotWrittenButStillCallsBackOnTime) {
    UseStep(0.25);
    Object& box = Object::Create("box");
    int calls = 0;
    Move(box.transform(), {1, 0, 0}, 1.0f, 0.0f, [&](const std::any&) { ++calls; });
    Frames(1);
    DestroyImmediate(box);
    Frames(2);
    EXPECT_EQ(calls, 0);
    Frames(1);
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(EasingManager::Requests.empty());
}

// Zero is accepted elsewhere, so refusal starts below it. A refused easing leaves no trace except
// the error: no record, no manager, no callback in later frames, and the position keeps its value.
TEST_F(EasingStep, NegativeDurationRegistersNothing) {
    Transform& t = Object::Create("box").transform();
    int calls = 0;
    Move(t, {1, 0, 0}, -0.1f, 0.0f, [&](const std::any&) { ++calls; });
    EXPECT_TRUE(EasingManager::Requests.empty());
    EXPECT_FALSE(EasingManager::Instance) << "the manager is only made for an accepted easing";
    ASSERT_EQ(log->Entries().size(), 1u);
    EXPECT_EQ(log->Entries()[0].level, LogLevel::Error);
    EXPECT_EQ(log->Entries()[0].message, "Easing time must be greater than 0.");
    Frames(3);
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(t.localPosition().x, 0.0f);
}

// The first frame only consumes the 0.25 delay. The next three make up the 0.75 duration, and in
// each the curve lookup fails, logs once and yields 1, which puts the value straight on the
// target.
TEST_F(EasingStep, UnknownCurveJumpsToTargetAndStillRunsItsFullDuration) {
    UseStep(0.25);
    Transform& t = Object::Create("box").transform();
    int calls = 0;
    Move(
        t, {2, 0, 0}, 0.75f, 0.25f, [&](const std::any&) { ++calls; }, {}, static_cast<Curve>(28));
    Frames(1);
    EXPECT_EQ(CountLines("Missing curve formula : 28"), 0) << "a delayed frame does not evaluate the curve";
    Frames(1);
    EXPECT_EQ(t.localPosition().x, 2.0f);
    EXPECT_EQ(CountLines("Missing curve formula : 28"), 1);
    Frames(1);
    EXPECT_EQ(calls, 0);
    Frames(1);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(CountLines("Missing curve formula : 28"), 3) << "logged at every advancing frame";
}

TEST_F(EasingStep, ThrowingCallbackStillRemovesCallsOnceAndPoolsOnce) {
    Transform& t = Object::Create("box").transform();
    int throwing = 0;
    int other = 0;
    Move(t, {1, 0, 0}, 0.0f, 0.0f, [&](const std::any&) {
        ++throwing;
        throw std::runtime_error("window gone");
    });
    Move(t, {2, 0, 0}, 0.0f, 0.0f, [&](const std::any&) { ++other; });
    // Taken before the frame because finishing moves the records to the stack. Moving changes the
    // owner and not the address, so these pointers can still be compared afterwards.
    Request* first = EasingManager::Requests[0].get();
    Request* second = EasingManager::Requests[1].get();
    Frames(1);
    EXPECT_EQ(throwing, 1);
    EXPECT_EQ(other, 1) << "a failing callback does not stop the others";
    EXPECT_TRUE(EasingManager::Requests.empty());
    EXPECT_TRUE(EasingManager::Obsoletes.empty());
    // Both records are pooled in the order they finished, including the one whose callback threw.
    // A record pooled twice could later be handed to two easings at once, so the size is checked
    // again after further frames.
    ASSERT_EQ(Request::Stack.size(), 2u);
    EXPECT_EQ(Request::Stack[0].get(), first);
    EXPECT_EQ(Request::Stack[1].get(), second);
    EXPECT_TRUE(log->Contains("window gone"));
    Frames(3);
    EXPECT_EQ(throwing, 1);
    EXPECT_EQ(Request::Stack.size(), 2u);
}

// An int is not a std::exception, so a handler for that type alone would let it through, and it
// has no what() text to log. The log therefore holds a fixed phrase instead.
TEST_F(EasingStep, CallbackThrowingSomethingOtherThanAnExceptionIsContainedToo) {
    Transform& t = Object::Create("box").transform();
    int other = 0;
    Move(t, {1, 0, 0}, 0.0f, 0.0f, [](const std::any&) { throw 42; });
    Move(t, {2, 0, 0}, 0.0f, 0.0f, [&](const std::any&) { ++other; });
    Frames(1);
    EXPECT_EQ(other, 1);
    EXPECT_TRUE(EasingManager::Requests.empty());
    EXPECT_TRUE(EasingManager::Obsoletes.empty()) << "no record is left behind for the next frame";
    EXPECT_EQ(Request::Stack.size(), 2u);
    EXPECT_TRUE(log->Contains("Easing callback failed"));
}

// Selector values outside the enums are accepted at registration. Such a request changes none of
// the values checked here, yet it uses up its duration and calls back like any other, so code
// waiting for the callback is not left hanging.
TEST_F(EasingStep, SelectorsThatNameNoValueWriteNothingButFinishOnTime) {
    UseStep(0.25);
    Transform& t = Object::Create("box").transform();
    t.SetLocalPosition({1, 2, 3});
    auto& source = Object::Create("music").AddComponent<AudioSource>();
    source.SetVolume(0.5f);
    int calls = 0;
    auto done = [&](const std::any&) { ++calls; };
    EasingManager::Register(&t, nullptr, nullptr, nullptr, nullptr, nullptr,
                            static_cast<PlacementProperty>(7), LightProperty::Angle, AudioProperty::Volume,
                            Curve::Direct, {9, 9, 9}, Color::black(), 0.0f, 0.5f, 0.0f, done, {});
    EasingManager::Register(nullptr, nullptr, &source, nullptr, nullptr, nullptr,
                            PlacementProperty::LocalPosition, LightProperty::Angle,
                            static_cast<AudioProperty>(5), Curve::Direct, {9, 9, 9}, Color::black(), 2.0f,
                            0.5f, 0.0f, done, {});
    // Two frames of 0.25 fill the 0.5 duration. Both requests share one counter, so it goes from 0
    // straight to 2 in the second frame.
    for (int frame = 1; frame <= 2; ++frame) {
        Frames(1);
        EXPECT_EQ(t.localPosition(), Vector3(1, 2, 3)) << frame;
        EXPECT_EQ(t.localScale(), Vector3(1, 1, 1)) << frame;
        EXPECT_EQ(t.localEulerAngles(), Vector3(0, 0, 0)) << frame;
        EXPECT_EQ(source.volume(), 0.5f) << frame;
        EXPECT_EQ(source.pitch(), 1.0f) << frame;
        EXPECT_EQ(calls, frame == 2 ? 2 : 0) << frame;
    }
    EXPECT_TRUE(EasingManager::Requests.empty());
}

TEST_F(EasingStep, PitchChangesTheRateOfTheClipThatIsPlaying) {
    UseStep(0.25);
    // The test keeps its own shared pointer to the backend so that it can inspect what was played
    // and at which rate.
    auto backend = std::make_shared<NullAudioBackend>();
    Audio::SetBackend(backend);
    auto clip = std::make_shared<AudioClip>();
    clip->name = "theme";
    clip->length = 10.0f;
    auto& source = Object::Create("music").AddComponent<AudioSource>();
    source.clip = clip;
    source.Play();
    const VoiceId voice = backend->played().at(0).voice;
    EasingManager::Register(nullptr, nullptr, &source, nullptr, nullptr, nullptr,
                            PlacementProperty::LocalPosition, LightProperty::Angle, AudioProperty::Pitch,
                            Curve::Direct, {}, Color::black(), 2.0f, 0.5f, 0.0f, nullptr, {});
    // Half of the duration, so the pitch is midway from 1 to 2. It is read both from the source
    // and from the voice already playing, as a change stored only in the source would not be
    // heard.
    Frames(1);
    EXPECT_FLOAT_EQ(source.pitch(), 1.5f);
    EXPECT_FLOAT_EQ(backend->RateOf(voice), 1.5f) << "the playing voice follows at once";
    Frames(1);
    EXPECT_FLOAT_EQ(backend->RateOf(voice), 2.0f);
    source.PlayOneShot(clip);
    EXPECT_FLOAT_EQ(backend->played().back().rate, 2.0f) << "a one-shot starts at the player's pitch";
    // The two entries are the Play call and the one-shot. A restart on each pitch change would
    // have added more.
    EXPECT_EQ(backend->played().size(), 2u) << "easing the pitch does not restart the clip";
    // The backend was installed through a static call, so it is taken out again here instead of
    // staying in place for the next test.
    Audio::SetBackend(nullptr);
}

TEST_F(EasingStep, FinishedRecordsAreReusedLastInFirstOut) {
    Transform& t = Object::Create("box").transform();
    Move(t, {1, 0, 0}, 0.0f);
    Move(t, {1, 0, 0}, 0.0f);
    Request* a = EasingManager::Requests[0].get();
    Request* b = EasingManager::Requests[1].get();
    Frames(1);
    ASSERT_EQ(Request::Stack.size(), 2u);
    Move(t, {2, 0, 0}, 0.5f);
    // After the frame the stack holds a, then b. The first new registration takes b from the end,
    // the second takes a, and the stack is empty again.
    EXPECT_EQ(EasingManager::Requests[0].get(), b) << "the last returned record comes back first";
    EXPECT_EQ(Request::Stack.size(), 1u);
    EXPECT_EQ(EasingManager::Requests[0]->TimeSpent, 0.0f) << "registration resets the time eased";
    // The origin is read afresh on reuse: 1 is where the earlier easings left the box.
    EXPECT_EQ(EasingManager::Requests[0]->OriginVector3, Vector3(1, 0, 0));
    Move(t, {3, 0, 0}, 0.5f);
    EXPECT_EQ(EasingManager::Requests[1].get(), a);
    EXPECT_TRUE(Request::Stack.empty());
}

// Requests belong to the static list and not to the manager, so they survive its destruction and
// wait until a new one exists.
TEST_F(EasingStep, ManagerIsOnePersistentObjectAndItsSuccessorStepsOldRequests) {
    UseStep(0.25);
    EasingManager::Activate();
    ASSERT_TRUE(EasingManager::Instance);
    EasingManager* first = EasingManager::Instance.get();
    EXPECT_EQ(first->gameObject().name, "EasingManager Instance");
    EXPECT_EQ(first->gameObject().scene(), SceneManager::PersistentScene());
    EasingManager::Activate();
    EXPECT_EQ(EasingManager::Instance.get(), first);

    Transform& t = Object::Create("box").transform();
    Move(t, {1, 0, 0}, 1.0f);
    Frames(1);
    // Destroying the manager's object also empties Instance, which is what lets the next
    // registration make a new one.
    DestroyImmediate(first->gameObject());
    EXPECT_FALSE(EasingManager::Instance);
    Frames(1);
    EXPECT_EQ(t.localPosition().x, 0.25f) << "nothing steps without a manager";
    ASSERT_EQ(EasingManager::Requests.size(), 1u);
    Transform& other = Object::Create("other").transform();
    Move(other, {1, 0, 0}, 1.0f);
    ASSERT_TRUE(EasingManager::Instance);
    Frames(1);
    // The frame without a manager is not caught up: the old easing goes on from 0.25 to 0.5, while
    // the new one has had a single frame.
    EXPECT_EQ(t.localPosition().x, 0.5f);
    EXPECT_EQ(other.localPosition().x, 0.25f);
}

}  // namespace

namespace {

class EasingStepUi : public animation_tests::EasingFixture {
protected:
    // Runs after the fixture's constructor and before the test body, so panels and components are
    // created in the engine that has the quarter-second step.
    void SetUp() override { UseStep(0.25); }
};

// After two of four frames each channel is midway, alpha included: the image goes from (1, 1, 1,
// 1) towards (0, 0.5, 1, 0) and stands at (0.5, 0.75, 1, 0.5). The group's opacity uses the float
// target, so 0 to 0.8 gives 0.4.
TEST_F(EasingStepUi, EasesColoursOfImagesAndLabelsAndTheOpacityOfGroups) {
    Object& panel = Object::CreateUI("panel");
    auto& image = panel.AddComponent<Image>();
    auto& text = Object::CreateUI("label", &panel.transform()).AddComponent<Text>();
    auto& group = panel.AddComponent<CanvasGroup>();
    image.color = Color(1, 1, 1, 1);
    text.color = Color(0, 0, 0, 1);
    group.alpha = 0.0f;
    EasingManager::Register(nullptr, nullptr, nullptr, &image, nullptr, nullptr,
                            PlacementProperty::LocalPosition, LightProperty::Angle, AudioProperty::Volume,
                            Curve::Direct, {}, Color(0, 0.5f, 1, 0), 0.0f, 1.0f, 0.0f, {}, {});
    EasingManager::Register(nullptr, nullptr, nullptr, nullptr, &text, nullptr,
                            PlacementProperty::LocalPosition, LightProperty::Angle, AudioProperty::Volume,
                            Curve::Direct, {}, Color(1, 1, 0, 0), 0.0f, 1.0f, 0.0f, {}, {});
    EasingManager::Register(nullptr, nullptr, nullptr, nullptr, nullptr, &group,
                            PlacementProperty::LocalPosition, LightProperty::Angle, AudioProperty::Volume,
                            Curve::Direct, {}, {}, 0.8f, 1.0f, 0.0f, {}, {});
    Frames(2);
    EXPECT_EQ(image.color, Color(0.5f, 0.75f, 1, 0.5f));
    EXPECT_EQ(text.color, Color(0.5f, 0.5f, 0, 0.5f));
    EXPECT_FLOAT_EQ(group.alpha, 0.4f);
}

// Several targets may be set in one request, but only one is eased. The first request moves the
// scale alone and the second the image alone. Both carry a float target of 0, so a write to the
// group would show as an alpha below 1.
TEST_F(EasingStepUi, OnlyTheFirstSetTargetIsEasedInTheFixedOrder) {
    Object& panel = Object::CreateUI("panel");
    auto& image = panel.AddComponent<Image>();
    auto& group = panel.AddComponent<CanvasGroup>();
    // Placement comes before the image; the image before the group.
    EasingManager::Register(&panel.transform(), nullptr, nullptr, &image, nullptr, &group,
                            PlacementProperty::LocalScale, LightProperty::Angle, AudioProperty::Volume,
                            Curve::Direct, {3, 3, 3}, Color(0, 0, 0, 0), 0.0f, 0.5f, 0.0f, {}, {});
    EasingManager::Register(nullptr, nullptr, nullptr, &image, nullptr, &group, PlacementProperty::LocalScale,
                            LightProperty::Angle, AudioProperty::Volume, Curve::Direct, {}, Color(0, 0, 0, 0),
                            0.0f, 0.5f, 0.0f, {}, {});
    Frames(2);
    EXPECT_EQ(panel.transform().localScale(), Vector3(3, 3, 3));
    EXPECT_EQ(image.color, Color(0, 0, 0, 0));
    EXPECT_EQ(group.alpha, 1.0f) << "the group is never the first set target here";
}

// The first request, of zero length, fades the group from 1 to 0.5 and leaves a used record in the
// pool. The second takes that record with an image as its first target, so no float origin is read
// for it.
TEST_F(EasingStepUi, TargetFallingThroughStartsFromZeroNotFromAReusedRecord) {
    Object& panel = Object::CreateUI("panel");
    auto& image = panel.AddComponent<Image>();
    auto& group = panel.AddComponent<CanvasGroup>();
    EasingManager::Register(nullptr, nullptr, nullptr, nullptr, nullptr, &group,
                            PlacementProperty::LocalScale, LightProperty::Angle, AudioProperty::Volume,
                            Curve::Direct, {}, {}, 0.5f, 0.0f, 0.0f, {}, {});
    Frames(1);
    ASSERT_EQ(Request::Stack.size(), 1u) << "the next registration reuses a record whose origin was 1";
    // The origin is read from the image; once the image is gone the group is written instead.
    EasingManager::Register(nullptr, nullptr, nullptr, &image, nullptr, &group, PlacementProperty::LocalScale,
                            LightProperty::Angle, AudioProperty::Volume, Curve::Direct, {}, Color(1, 1, 1, 1),
                            0.25f, 1.0f, 0.0f, {}, {});
    // Only the image component is destroyed; the panel and its group live on, so the request has a
    // later target to fall through to.
    DestroyImmediate(image);
    Frames(2);
    // 0 + 0.25·0.5 = 0.125. An origin of 1 left in the record would give 0.625, and starting from
    // the group's current 0.5 would give 0.375.
    EXPECT_FLOAT_EQ(group.alpha, 0.125f);
}

}  // namespace
