/*
 * Checks the transition coroutines frame by frame: the values they write, the events they raise
 * and when they end. Each test hands routines to host through Run, then steps frames and compares
 * what was written. The start and completion events outlive a test, so subscriptions made by the
 * fixture or by a test have to be taken off again. The fixture's constructor sets up in a fixed
 * order: engine, host, subscriptions, and last the base counts.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "animation/Transition.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Object.h"
#include "engine/core/RectTransform.h"
#include "engine/loop/Engine.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "support/EngineFixture.h"

using namespace tessel;

namespace {

// Does nothing itself; it owns the coroutines the tests start, so its RunningCoroutineCount tells
// how many are still alive.
class Host : public Behaviour {};

struct Heard {
    std::string name;
    Object* object;
    bool operator==(const Heard&) const = default;
};

// Frames of 0.25 s: longer than the routines' 0.01 s step, so every frame resumes each routine once
// and the arithmetic stays exact.
class TransitionTest : public testing_support::EngineFixture {
protected:
    TransitionTest() {
        // The base fixture's engine is let go before its replacement is made, and host is created
        // only afterwards, for the engine whose frames the test runs.
        engine.reset();
        EngineOptions options;
        options.fixedStep = 0.25;
        engine = std::make_unique<Engine>(options);
        host = &Object::Create("host").AddComponent<Host>();
        // Both listeners capture this, so the destructor must unsubscribe them: the event lists
        // live on and would otherwise call into a destroyed fixture.
        starts = TransitionEvent([this](const std::string& n, Object& o) { started.push_back({n, &o}); });
        completions = TransitionEvent([this](const std::string& n, Object& o) {
            completed.push_back({n, &o});
        });
        Transition::startEvent.Subscribe(starts);
        Transition::completedEvent.Subscribe(completions);
        // Counted after the fixture's own subscriptions, so a test that compares with these
        // numbers sees only the listeners it added itself.
        baseStart = Transition::startEvent.Count();
        baseCompleted = Transition::completedEvent.Count();
    }
    ~TransitionTest() override {
        Transition::startEvent.Unsubscribe(starts);
        Transition::completedEvent.Unsubscribe(completions);
    }

    // Starting a coroutine runs it up to its first wait, so tests can check start values, and even
    // the end of a transition without duration, before the first frame.
    Coroutine Run(Routine routine) { return host->StartCoroutine(std::move(routine)); }

    // Runs one frame at a time and records a value after each.
    template <typename F>
    auto Sample(int frames, F read) {
        std::vector<decltype(read())> out;
        for (int i = 0; i < frames; ++i) {
            Frames(1);
            out.push_back(read());
        }
        return out;
    }

    Host* host = nullptr;
    TransitionEvent starts;
    TransitionEvent completions;
    std::vector<Heard> started;
    std::vector<Heard> completed;
    std::size_t baseStart = 0;
    std::size_t baseCompleted = 0;
};

TEST_F(TransitionTest, EventsStartWithOneListenerThatDoesNothing) {
    TransitionEventList list;
    // The built-in listener counts as 1, so raising the list without subscribers still has
    // something to call.
    EXPECT_EQ(list.Count(), 1u);
    Object& o = Object::Create("o");
    list.Raise("Move", o);
    TransitionEvent a([](const std::string&, Object&) {});
    TransitionEvent copyOfA = a;
    list.Subscribe(a);
    list.Subscribe(TransitionEvent([](const std::string&, Object&) {}));
    EXPECT_EQ(list.Count(), 3u);
    // Identity travels with a copy: copyOfA takes a off, from 3 to 2, while the other listener
    // stays although its lambda does the same. The repeated call finds nothing and leaves 2.
    list.Unsubscribe(copyOfA);
    EXPECT_EQ(list.Count(), 2u) << "a copy unsubscribes the original";
    list.Unsubscribe(copyOfA);
    EXPECT_EQ(list.Count(), 2u);
}

TEST_F(TransitionTest, FadeOutOfAnImageEndsAtZeroAndAnnounces) {
    Object& picture = Object::CreateUI("picture");
    auto& image = picture.AddComponent<Image>();
    image.color = Color(0.2f, 0.4f, 0.6f, 0.5f);
    Run(Transition::FadeOut(image, 1.0f));
    EXPECT_EQ(image.color.a, 0.5f) << "the first step writes the start value";
    // The first frame still shows the start value, as no time has been counted yet. Each later one
    // takes off 0.25 / 1.0 of 0.5, which is 0.125, so the fifth reaches 0 and announces.
    auto alphas = Sample(5, [&] { return image.color.a; });
    EXPECT_EQ(alphas, (std::vector<float>{0.5f, 0.375f, 0.25f, 0.125f, 0.0f}));
    EXPECT_EQ(image.color, Color(0.2f, 0.4f, 0.6f, 0.0f));
    EXPECT_EQ(completed, (std::vector<Heard>{{"FadeOut", &picture}}));
    EXPECT_EQ(host->RunningCoroutineCount(), 0);
}

TEST_F(TransitionTest, FinishedTransitionsWriteTheirEndValueAndAnnounceTheirName) {
    struct Case {
        const char* name;
        std::function<Routine(Object&)> start;
        std::function<bool(Object&)> atEnd;
        // For 0.5 s the steps fall at 0, 0.25 and 0.5, three frames for a fade; a time test that
        // still admits 0.5 itself needs a fourth.
        int frames;  // to completion
    };
    std::vector<Case> cases = {
        {"FadeIn", [](Object& o) { return Transition::FadeIn(o.AddComponent<Image>(), 0.5f); },
         [](Object& o) { return o.GetComponent<Image>()->color.a == 1.0f; }, 3},
        {"FadeIn",
         [](Object& o) {
             o.AddComponent<CanvasGroup>().alpha = 0.0f;
             return Transition::FadeIn(*o.GetComponent<CanvasGroup>(), 0.5f);
         },
         [](Object& o) { return o.GetComponent<CanvasGroup>()->alpha == 1.0f; }, 3},
        {"FadeOut", [](Object& o) { return Transition::FadeOut(o.AddComponent<CanvasGroup>(), 0.5f); },
         [](Object& o) { return o.GetComponent<CanvasGroup>()->alpha == 0.0f; }, 3},
        // Inclusive time tests run one step more.
        {"Scale", [](Object& o) { return Transition::Scale(&o.transform(), 3.0f, 0.5f); },
         [](Object& o) { return o.transform().localScale() == Vector3(3, 3, 3); }, 4},
        {"Move",
         [](Object& o) {
             return Transition::Move(&o.transform(), {1, 2, 3}, 0.5f);
         },
         [](Object& o) {
             return Transition::CompareVectors(o.transform().position(), {1, 2, 3});
         },
         4},
        {"MoveRect",
         [](Object& o) {
             return Transition::MoveRect(&static_cast<RectTransform&>(o.transform()), {4, 5}, 0.5f);
         },
         [](Object& o) {
             return static_cast<RectTransform&>(o.transform()).anchoredPosition() == Vector2(4, 5);
         },
         4},
        {"RotateLocal",
         [](Object& o) {
             return Transition::RotateLocal(&o.transform(), {0, 0, 30}, 0.5f);
         },
         [](Object& o) { return o.transform().localEulerAngles() == Vector3(0, 0, 30); }, 4},
    };
    for (const Case& c : cases) {
        completed.clear();
        Object& o = Object::CreateUI(c.name);
        Run(c.start(o));
        // Stopping one frame short pins the count down: without this check an early announcement
        // would pass.
        Frames(c.frames - 1);
        EXPECT_TRUE(completed.empty()) << c.name << " announced early";
        Frames(1);
        EXPECT_TRUE(c.atEnd(o)) << c.name;
        EXPECT_EQ(completed, (std::vector<Heard>{{c.name, &o}})) << c.name;
    }
}

TEST_F(TransitionTest, ScaleStartsFromTheXScaleOnEveryAxis) {
    Transform& t = Object::Create("card").transform();
    // Only x is read as the start. Starting writes (2, 2, 2), so y jumps from 1 to 2 before the
    // change towards 1 begins; after 0.25 of 0.5 s it is halfway, at 1.5.
    t.SetLocalScale({2, 1, 1});
    Run(Transition::Scale(&t, 1.0f, 0.5f));
    EXPECT_EQ(t.localScale(), Vector3(2, 2, 2));
    auto xs = Sample(4, [&] { return t.localScale().y; });
    EXPECT_EQ(xs, (std::vector<float>{2.0f, 1.5f, 1.0f, 1.0f}));
}

TEST_F(TransitionTest, RotateGoesTheLongWayToTheEnginesAngle) {
    Object& parent = Object::Create("parent");
    Transform& t = Object::Create("needle", &parent.transform()).transform();
    // An angle of −90 reads back as 270, and the routine interpolates towards that number: up from
    // 0 in four steps of 67.5 instead of a quarter turn down.
    Run(Transition::Rotate(&t, {0, 0, -90}, 1.0f));
    EXPECT_NEAR(t.eulerAngles().z, 0.0f, 1e-3f) << "the start rotation is restored after normalising";
    auto angles = Sample(6, [&] { return t.eulerAngles().z; });
    std::vector<float> expected = {0.0f, 67.5f, 135.0f, 202.5f, 270.0f, 270.0f};
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_NEAR(angles[i], expected[i], 1e-3f) << "frame " << i + 1;
    }
    EXPECT_EQ(completed, (std::vector<Heard>{{"Rotate", &t.gameObject()}}));
}

TEST_F(TransitionTest, MoveAndMoveRectWorkInTheirOwnSpaces) {
    Object& parent = Object::Create("parent");
    parent.transform().SetLocalPosition({10, 0, 0});
    Transform& t = Object::Create("child", &parent.transform()).transform();
    Run(Transition::Move(&t, {20, 0, 0}, 0.5f));
    Object& panel = Object::CreateUI("panel");
    auto& rect = static_cast<RectTransform&>(panel.transform());
    Run(Transition::MoveRect(&rect, {100, 50}, 0.5f));
    // The second frame is halfway, at 0.25 of 0.5 s. The child began at world x 10, so it stands
    // at 15 on its way to 20, which is 5 in its parent's space; the panel's anchored position is
    // half of (100, 50).
    Frames(2);
    EXPECT_FLOAT_EQ(t.position().x, 15.0f);
    EXPECT_FLOAT_EQ(t.localPosition().x, 5.0f);
    EXPECT_EQ(rect.anchoredPosition(), Vector2(50, 25));
}

TEST_F(TransitionTest, MoveLocalAnnouncesItsStartBeforeReadingAndTheDelayedFormEndsAFrameLater) {
    Transform& t = Object::Create("piece").transform();
    // Shows that the event is raised before the start position is read: halfway from 4 to 8 is 6,
    // while from the original 0 it would be 4.
    TransitionEvent placeFirst([&](const std::string&, Object&) {
        t.SetLocalPosition({4, 0, 0});  // a start listener may place the object first
    });
    Transition::startEvent.Subscribe(placeFirst);
    Coroutine plain = Run(Transition::MoveLocal(&t, {8, 0, 0}, 0.5f));
    (void)plain;
    EXPECT_EQ(started, (std::vector<Heard>{{"MoveLocal", &t.gameObject()}}));
    Frames(2);
    EXPECT_FLOAT_EQ(t.localPosition().x, 6.0f) << "started from the position the listener set";
    Frames(2);
    EXPECT_EQ(completed, (std::vector<Heard>{{"MoveLocal", &t.gameObject()}}));
    Transition::startEvent.Unsubscribe(placeFirst);
}

TEST_F(TransitionTest, DelayedMoveLocalWaitsThenMovesThenEndsOneFrameLater) {
    Transform& t = Object::Create("piece").transform();
    // Two frames use up the delay of 0.5 s, and the start is announced within the second. The move
    // then takes four of its own, 0, 1, 2 and 2, and the last announces completion although the
    // coroutine stays alive one frame longer.
    Run(Transition::MoveLocal(&t, {0, 2, 0}, 0.5f, 0.5f));
    Frames(1);
    EXPECT_TRUE(started.empty());
    Frames(1);
    EXPECT_EQ(started.size(), 1u) << "start announced once the delay is over";
    auto ys = Sample(4, [&] { return t.localPosition().y; });
    EXPECT_EQ(ys, (std::vector<float>{0.0f, 1.0f, 2.0f, 2.0f}));
    EXPECT_EQ(completed.size(), 1u);
    EXPECT_EQ(host->RunningCoroutineCount(), 1);
    Frames(1);
    EXPECT_EQ(host->RunningCoroutineCount(), 0);
}

TEST_F(TransitionTest, BlinkSwingsTheOpacityUntilStopped) {
    auto& image = Object::CreateUI("lamp").AddComponent<Image>();
    image.color = Color(1, 0, 0, 1);
    Coroutine blink = Run(Transition::Blink(image, 0.5f));
    // A leg of 0.5 s takes three frames, and the next leg begins on the value the last one ended
    // with, so the turning values 0 and 1 appear twice in a row.
    auto alphas = Sample(9, [&] { return image.color.a; });
    EXPECT_EQ(alphas, (std::vector<float>{1, 0.5f, 0, 0, 0.5f, 1, 1, 0.5f, 0}));
    EXPECT_EQ(image.color.r, 1.0f);
    host->StopCoroutine(blink);
    Frames(3);
    EXPECT_EQ(image.color.a, 0.0f) << "stopping leaves the last written value";
    EXPECT_TRUE(completed.empty());

    auto& group = Object::CreateUI("panel").AddComponent<CanvasGroup>();
    // The first leg depends on the present opacity: from 1 the lamp went down, from 0 the group
    // goes up.
    group.alpha = 0.0f;
    Run(Transition::Blink(group, 0.5f));
    auto opacities = Sample(6, [&] { return group.alpha; });
    EXPECT_EQ(opacities, (std::vector<float>{0, 0.5f, 1, 1, 0.5f, 0}));
}

TEST_F(TransitionTest, ShakeAndPulseSwingAroundTheStart) {
    Object& parent = Object::Create("parent");
    parent.transform().SetLocalPosition({10, 0, 7});
    Transform& shaken = Object::Create("shaken", &parent.transform()).transform();
    Transform& pulsed = Object::Create("pulsed").transform();
    // The 2 and 4 are full swings, so the object leaves its start by half of them: from (10, 0) to
    // (11, 2), then to (9, −2), two frames at each. Pulse does the same around scale 1: 0.2 and
    // 0.4 give 1.1 and 1.2, then 0.9 and 0.8. z stays as it was in both.
    Run(Transition::Shake(&shaken, 0.25f, 2.0f, 4.0f));
    Run(Transition::Pulse(&pulsed, 0.25f, 0.2f, 0.4f));
    std::vector<Vector3> positions;
    std::vector<Vector3> scales;
    for (int i = 0; i < 6; ++i) {
        Frames(1);
        positions.push_back(shaken.position());
        scales.push_back(pulsed.localScale());
    }
    std::vector<Vector3> expectedPositions = {{10, 0, 7}, {11, 2, 7}, {11, 2, 7},
                                              {9, -2, 7}, {9, -2, 7}, {11, 2, 7}};
    std::vector<Vector3> expectedScales = {{1, 1, 1},       {1.1f, 1.2f, 1}, {1.1f, 1.2f, 1},
                                           {0.9f, 0.8f, 1}, {0.9f, 0.8f, 1}, {1.1f, 1.2f, 1}};
    for (std::size_t i = 0; i < 6; ++i) {
        EXPECT_TRUE(Transition::CompareVectors(positions[i], expectedPositions[i]) ||
                    Vector3::Distance(positions[i], expectedPositions[i]) < 1e-5f)
            << "shake frame " << i + 1;
        EXPECT_LT(Vector3::Distance(scales[i], expectedScales[i]), 1e-5f) << "pulse frame " << i + 1;
    }
    EXPECT_EQ(host->RunningCoroutineCount(), 2) << "endless until stopped";
}

// The world position read back through a rotated or scaled parent never comes within 1e-5 of the
// leg's target at screen-sized coordinates; the legs must still end on time.
TEST_F(TransitionTest, ShakeKeepsSwingingUnderARotatedOrScaledParent) {
    struct Case {
        const char* name;
        Vector3 eulerAngles;
        float scale;
    };
    for (const Case& c : {Case{"rotated 30 degrees", {0, 0, 30}, 1.0f}, Case{"scaled 0.37", {}, 0.37f}}) {
        Object& parent = Object::Create(c.name);
        parent.transform().SetLocalPosition({960, 540, 0});
        parent.transform().SetLocalEulerAngles(c.eulerAngles);
        parent.transform().SetLocalScale({c.scale, c.scale, c.scale});
        Transform& shaken = Object::Create("shaken", &parent.transform()).transform();
        shaken.SetLocalPosition({640.3f, 333.3f, 0});
        const Vector3 start = shaken.position();
        // Half of the 40 and 30 given to Shake. The swing is measured in world space, so the same
        // offset is expected under the turned and under the shrunken parent.
        const Vector3 half(20.0f, 15.0f, 0.0f);
        Run(Transition::Shake(&shaken, 0.25f, 40.0f, 30.0f));
        auto positions = Sample(7, [&] { return shaken.position(); });
        const std::vector<Vector3> expected = {start,        start + half, start + half, start - half,
                                               start - half, start + half, start + half};
        for (std::size_t i = 0; i < expected.size(); ++i) {
            EXPECT_LT(Vector3::Distance(positions[i], expected[i]), 1e-3f) << c.name << ", frame " << i + 1;
        }
        // A shake does not end by itself; the first case's would otherwise run on through the
        // second.
        host->StopAllCoroutines();
    }
}

TEST_F(TransitionTest, BounceAmplitudesHalveUntilSmallThenTheScaleIsRestored) {
    Transform& t = Object::Create("coin").transform();
    t.SetLocalScale({1, 1, 2});
    Run(Transition::Bounce(&t, 0.1f, 0.25f, 0.5f));
    std::vector<float> peaks;
    float previous = 1.0f;
    bool rising = false;
    // The limit of 100 frames keeps a bounce that fails to end from hanging the test.
    for (int frame = 0; frame < 100 && host->RunningCoroutineCount() > 0; ++frame) {
        Frames(1);
        float x = t.localScale().x;
        EXPECT_EQ(t.localScale().z, 2.0f);
        // A peak is recorded when x first falls after rising. Frames with an unchanged x match
        // neither branch, so a top held for several frames counts once and previous still has its
        // height.
        if (x > previous) {
            rising = true;
        } else if (x < previous && rising) {
            peaks.push_back(previous - 1.0f);
            rising = false;
        }
        previous = x;
    }
    // Halving 0.1 four times gives 0.00625. A sixth peak of 0.003125 does not occur: the bounce
    // stops there and restores the scale.
    ASSERT_EQ(peaks.size(), 5u);
    const float expected[] = {0.1f, 0.05f, 0.025f, 0.0125f, 0.00625f};
    for (int i = 0; i < 5; ++i) {
        EXPECT_NEAR(peaks[i], expected[i], 1e-6f) << "amplitude " << i;
    }
    EXPECT_EQ(t.localScale(), Vector3(1, 1, 2));
    EXPECT_EQ(host->RunningCoroutineCount(), 0);
    EXPECT_TRUE(completed.empty()) << "bounce announces nothing";
}

TEST_F(TransitionTest, BounceWithFullDampingEndsAfterTheFirstReturn) {
    Transform& t = Object::Create("coin").transform();
    // A damping of 1 takes the whole amplitude away, so after rising to 1.3 and returning to
    // exactly 1 nothing is left for a second bounce.
    Run(Transition::Bounce(&t, 0.3f, 0.25f, 1.0f));
    auto xs = Sample(5, [&] { return t.localScale().x; });
    EXPECT_NEAR(xs[1], 1.3f, 1e-6f);
    EXPECT_EQ(xs[3], 1.0f);
    EXPECT_EQ(host->RunningCoroutineCount(), 0);
}

TEST_F(TransitionTest, AnyFeedsTheStartValueThriceAndEndsOnTheFinishValue) {
    std::vector<std::pair<float, float>> calls;
    // The callback's second number is the elapsed time, which runs one frame ahead of the value:
    // at 0.5 the value is still 0.25 / 0.5 = 0.5, and 1 comes with 0.75. Six frames are run to
    // show that no further call follows the finish value.
    Run(Transition::Any(0.0f, 1.0f, 0.5f, [&](float v, float e) { calls.emplace_back(v, e); }));
    Frames(6);
    EXPECT_EQ(calls,
              (std::vector<std::pair<float, float>>{{0, 0}, {0, 0}, {0, 0.25f}, {0.5f, 0.5f}, {1, 0.75f}}));

    calls.clear();
    // Equal ends leave nothing to interpolate: one call on starting, and the coroutine is over
    // before a frame has run.
    Run(Transition::Any(3.0f, 3.0f, 0.5f, [&](float v, float e) { calls.emplace_back(v, e); }));
    EXPECT_EQ(calls, (std::vector<std::pair<float, float>>{{3, 0}}));
    EXPECT_EQ(host->RunningCoroutineCount(), 0);
}

// start + (finish − start)·1 in single precision can miss a finish much smaller than the start
// by more than the tolerance of the end test.
TEST_F(TransitionTest, AnyEndsOnTheExactFinishValueWhenTheStartIsMuchLarger) {
    struct Case {
        float start, finish, time;
    };
    // Floats just below 1000 lie 1/16384 apart, so 0.001 − 1000 rounds to about −999.99902, and
    // adding 1000 back gives about 0.000977 instead of 0.001.
    for (const Case& c : {Case{1000.0f, 0.001f, 0.1f}, Case{100.0f, 0.3f, 0.5f}, Case{10.0f, 0.01f, 1.0f}}) {
        std::vector<float> values;
        Run(Transition::Any(c.start, c.finish, c.time, [&](float v, float) { values.push_back(v); }));
        Frames(12);
        EXPECT_EQ(host->RunningCoroutineCount(), 0) << c.start << " to " << c.finish;
        ASSERT_FALSE(values.empty());
        EXPECT_EQ(values.back(), c.finish) << c.start << " to " << c.finish;
        host->StopAllCoroutines();
    }
}

TEST_F(TransitionTest, AlphaChangesNothingAndTheGroupFormLogsItsWait) {
    Object& panel = Object::CreateUI("panel");
    auto& image = panel.AddComponent<Image>();
    auto& group = panel.AddComponent<CanvasGroup>();
    image.color = Color(1, 1, 1, 0.3f);
    group.alpha = 0.3f;
    Coroutine imageForm = Run(Transition::Alpha(image, 1.0f, 5.0f));
    (void)imageForm;
    // Both forms are asked for an opacity of 1 and both leave 0.3 in place; what differs is how
    // long their coroutines stay alive.
    Run(Transition::Alpha(group, 1.0f, 0.5f));
    Frames(1);
    EXPECT_EQ(host->RunningCoroutineCount(), 1) << "the image form ends after one frame";
    Frames(1);
    EXPECT_TRUE(log->Contains("0.5    0.5  0.25"));
    EXPECT_EQ(host->RunningCoroutineCount(), 1);
    Frames(1);
    EXPECT_EQ(host->RunningCoroutineCount(), 0);
    EXPECT_EQ(image.color.a, 0.3f);
    EXPECT_EQ(group.alpha, 0.3f);
}

TEST_F(TransitionTest, TargetGoneEndsWithoutLastWriteOrAnnouncement) {
    Object& box = Object::Create("box");
    Transform& t = box.transform();
    Object& watcher = Object::Create("watcher");
    auto& image = Object::CreateUI("picture", &watcher.transform()).AddComponent<Image>();
    Run(Transition::Scale(&t, 3.0f, 1.0f));
    Run(Transition::FadeOut(image, 1.0f));
    Frames(2);
    // One target loses its whole object, the other only its Image while the object lives on. The
    // coroutines belong to host, so they are not stopped along with their targets and must notice
    // the loss themselves. Ten more frames are 2.5 s, well past the 1 s they would have taken.
    DestroyImmediate(box);
    DestroyImmediate(image);
    Frames(10);
    EXPECT_TRUE(completed.empty());
    EXPECT_EQ(host->RunningCoroutineCount(), 0);
}

TEST_F(TransitionTest, ZeroOrNegativeDurationJumpsToTheEndAndAnnouncesAtOnce) {
    auto& image = Object::CreateUI("picture").AddComponent<Image>();
    Transform& t = Object::Create("box").transform();
    Run(Transition::FadeOut(image, 0.0f));
    Run(Transition::Scale(&t, 2.0f, -1.0f));
    // Checked before any frame: the end value, the announcement and the end of the coroutine all
    // happen inside Run.
    EXPECT_EQ(image.color.a, 0.0f);
    EXPECT_EQ(t.localScale(), Vector3(2, 2, 2));
    EXPECT_EQ(completed.size(), 2u);
    EXPECT_EQ(host->RunningCoroutineCount(), 0);

    std::vector<float> values;
    Run(Transition::Any(1.0f, 4.0f, 0.0f, [&](float v, float) { values.push_back(v); }));
    Frames(2);
    EXPECT_EQ(values, (std::vector<float>{1.0f, 4.0f})) << "the value jumps to the finish at its first step";

    auto& lamp = Object::CreateUI("lamp").AddComponent<Image>();
    // Blink has no final value to jump to. Without a duration it still waits a frame between legs,
    // so the opacity flips once a frame instead of looping without end inside Run.
    Run(Transition::Blink(lamp, 0.0f));
    auto alphas = Sample(3, [&] { return lamp.color.a; });
    EXPECT_EQ(alphas, (std::vector<float>{1.0f, 0.0f, 1.0f})) << "each leg completes at its first step";
}

TEST_F(TransitionTest, RecordFormListenersHearOnlyTheirOwnCompletionThenLeave) {
    Transform& t = Object::Create("piece").transform();
    Transform& other = Object::Create("other").transform();
    std::vector<Heard> starts;
    std::vector<Heard> completes;
    Transition::Properties p;
    p.placement = &t;
    p.time = 0.5f;
    p.newPosition = {1, 0, 0};
    p.startListener = TransitionEvent([&](const std::string& n, Object& o) { starts.push_back({n, &o}); });
    p.completeListener = TransitionEvent([&](const std::string& n, Object& o) {
        completes.push_back({n, &o});
    });
    // Building the routine subscribes both listeners although nothing runs yet, so they are
    // already in the lists when the two plain moves below start.
    Routine routine = Transition::MoveLocal(p);
    EXPECT_EQ(Transition::startEvent.Count(), baseStart + 1) << "subscribed when the routine is built";
    EXPECT_EQ(Transition::completedEvent.Count(), baseCompleted + 1);
    EXPECT_FALSE(p._obj) << "the caller's record is not filled in";

    Run(Transition::MoveLocal(&other, {1, 0, 0}, 0.25f));
    Run(Transition::Move(&t, {0, 5, 0}, 0.25f));
    Run(std::move(routine));
    // By now both plain moves of 0.25 s have completed: one is of the right kind on another
    // object, the other of another kind on the right object. The Move is missing from starts too,
    // since it raises no start event.
    Frames(4);
    EXPECT_EQ(completes, (std::vector<Heard>{}))
        << "another object's or another kind's completion is ignored";
    EXPECT_EQ(starts,
              (std::vector<Heard>{{"MoveLocal", &other.gameObject()}, {"MoveLocal", &t.gameObject()}}))
        << "the start listener is not filtered";
    // The record's own completion takes both listeners off, the start listener included, so the
    // counts return to their base.
    Frames(2);
    EXPECT_EQ(completes, (std::vector<Heard>{{"MoveLocal", &t.gameObject()}}));
    EXPECT_EQ(Transition::startEvent.Count(), baseStart);
    EXPECT_EQ(Transition::completedEvent.Count(), baseCompleted);
}

TEST_F(TransitionTest, TwoRecordMovesOfOneKindOnOneObjectAreBothSatisfiedByTheFirstCompletion) {
    Transform& t = Object::Create("piece").transform();
    int first = 0;
    int second = 0;
    Transition::Properties a;
    a.placement = &t;
    a.time = 0.25f;
    a.scaleFactor = 2.0f;
    a.completeListener = TransitionEvent([&](const std::string&, Object&) { ++first; });
    Transition::Properties b = a;
    b.time = 1.0f;
    b.completeListener = TransitionEvent([&](const std::string&, Object&) { ++second; });
    Run(Transition::Scale(a));
    Run(Transition::Scale(b));
    // Completions are matched by kind and object alone. The first Scale ends within these three
    // frames, and the second record's listener takes that as its own although its routine runs for
    // 1 s. It has then left the list, so the real end adds to completed but not to second.
    Frames(3);
    EXPECT_EQ(first, 1);
    EXPECT_EQ(second, 1);
    EXPECT_EQ(Transition::completedEvent.Count(), baseCompleted);
    Frames(6);
    EXPECT_EQ(second, 1);
    EXPECT_EQ(completed.size(), 2u);
}

TEST_F(TransitionTest, StartListenerWithoutCompleteListenerStaysSubscribed) {
    Transform& t = Object::Create("piece").transform();
    int heard = 0;
    Transition::Properties p;
    p.placement = &t;
    p.time = 0.25f;
    p.startListener = TransitionEvent([&](const std::string&, Object&) { ++heard; });
    // A start listener is taken off together with its record's complete listener. This record has
    // none, so the listener outlasts its move, hears the next one as well and must be removed by
    // hand.
    Run(Transition::MoveLocal(p));
    Frames(4);
    Run(Transition::MoveLocal(&t, {1, 1, 1}, 0.25f));
    EXPECT_EQ(heard, 2);
    Transition::startEvent.Unsubscribe(p.startListener);
    EXPECT_EQ(Transition::startEvent.Count(), baseStart);
}

TEST_F(TransitionTest, SubscribingFromManyThreadsLosesNothing) {
    constexpr int threads = 4;
    constexpr int perThread = 200;
    TransitionEventList list;
    std::vector<std::thread> workers;
    for (int w = 0; w < threads; ++w) {
        workers.emplace_back([&list] {
            std::vector<TransitionEvent> mine;
            for (int i = 0; i < perThread; ++i) {
                mine.emplace_back([](const std::string&, Object&) {});
                list.Subscribe(mine.back());
            }
            // Each thread takes off every second listener it added: of 4 × 200 = 800 subscriptions
            // 400 remain, and the built-in one makes 401. A subscription lost between threads
            // would change that count.
            for (int i = 0; i < perThread; i += 2) {
                list.Unsubscribe(mine[i]);
            }
        });
    }
    for (auto& w : workers) {
        w.join();
    }
    EXPECT_EQ(list.Count(), 1u + threads * perThread / 2);
}

TEST_F(TransitionTest, CompareVectorsUsesRelativeTolerance) {
    struct Case {
        Vector3 a;
        Vector3 b;
        bool equal;
    };
    // The allowed difference grows with the size: 0.0005 at 1000 is 5e-7 of it and passes, 0.00001
    // at 1 is 1e-5 of it and fails. Against zero even 1e-30 differs, while 1e-45, at the very
    // bottom of what a float can hold, is taken as equal.
    for (Case c : {Case{{1, 2, 3}, {1, 2, 3}, true}, Case{{1000, 0, 0}, {1000.0005f, 0, 0}, true},
                   Case{{1, 0, 0}, {1.00001f, 0, 0}, false}, Case{{0, 0, 0}, {0, 1e-30f, 0}, false},
                   Case{{0, 0, 0}, {0, 0, 1e-45f}, true}, Case{{5, 5, 5}, {5, 5, 5.1f}, false}}) {
        EXPECT_EQ(Transition::CompareVectors(c.a, c.b), c.equal)
            << c.a.x << "," << c.a.y << "," << c.a.z << " vs " << c.b.x << "," << c.b.y << "," << c.b.z;
    }
}

}  // namespace
