/*
 * Checks how long the engine says it can rest. SecondsStill gives infinity when nothing is
 * scheduled, the clock seconds up to the nearest wait, or no value when the next frame has to come
 * right away. The tests start routines, delayed calls, a destruction or a call from another
 * thread, step a frame where needed, and ask again. The last test runs on the real clock and sets
 * a long sleep apart from a hitch.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <limits>
#include <optional>
#include <thread>

#include "engine/core/Behaviour.h"
#include "engine/core/FrameActivity.h"
#include "engine/core/MainThread.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "engine/core/Time.h"
#include "support/EngineFixture.h"

using namespace tessel;

namespace {

constexpr double kNever = std::numeric_limits<double>::infinity();
constexpr double kFrame = 1.0 / 60.0;

// Each routine stands for one kind of wait. Nested holds its wait inside another routine, so the
// deadline has to be found through the inner one.
class Waiter : public Behaviour {
public:
    Routine Seconds(float seconds) { co_await WaitForSeconds{seconds}; }
    Routine Realtime(float seconds) { co_await WaitForSecondsRealtime{seconds}; }
    Routine EveryFrame() {
        for (;;) {
            co_await NextFrame{};
        }
    }
    Routine Nested(float seconds) { co_await Seconds(seconds); }
};

class CoreFrameActivity : public testing_support::EngineFixture {
protected:
    // The waiter member is created before this body runs, so this frame gets its Start out of the
    // way and the tests begin from a still scene.
    CoreFrameActivity() { Frames(1); }
    // The hook set by a test refers to that test's local counter, which is gone by now.
    ~CoreFrameActivity() override { FrameActivity::SetWakeHook(nullptr); }

    Waiter& waiter = Object::Create("waiter").AddComponent<Waiter>();
};

TEST_F(CoreFrameActivity, AnIdleSceneIsStillUntilInputArrives) {
    EXPECT_EQ(engine->SecondsStill(), kNever);
}

TEST_F(CoreFrameActivity, TheNearestScheduledWaitEndsTheStillness) {
    struct Case {
        const char* what;
        float timeScale;
        std::function<void(Waiter&)> start;
        std::optional<double> expected;  // seconds of the clock after the next frame; nullopt: no sleep
    };
    // Expected values are one frame short because a frame is stepped after the start. At half
    // speed 2 game seconds take 4 s of the clock, so 4 - 1/60, about 3.983, remain; at scale 0
    // they never pass.
    const std::vector<Case> cases{
        {"game seconds", 1.0f, [](Waiter& w) { w.StartCoroutine(w.Seconds(2)); }, 2 - kFrame},
        {"game seconds at half speed", 0.5f, [](Waiter& w) { w.StartCoroutine(w.Seconds(2)); }, 4 - kFrame},
        {"game seconds with the game stopped", 0.0f, [](Waiter& w) { w.StartCoroutine(w.Seconds(2)); },
         kNever},
        {"seconds of the clock with the game stopped", 0.0f,
         [](Waiter& w) { w.StartCoroutine(w.Realtime(1)); }, 1 - kFrame},
        {"a wait inside a routine", 1.0f, [](Waiter& w) { w.StartCoroutine(w.Nested(3)); }, 3 - kFrame},
        {"the nearer of two", 1.0f,
         [](Waiter& w) {
             w.StartCoroutine(w.Seconds(5));
             w.StartCoroutine(w.Seconds(1));
         },
         1 - kFrame},
        {"a delayed call", 1.0f, [](Waiter& w) { w.Invoke("later", 1.5f, [] {}); }, 1.5 - kFrame},
        {"a repeating call", 1.0f, [](Waiter& w) { w.InvokeRepeating("tick", 0.25f, 0.25f, [] {}); },
         0.25 - kFrame},
        {"a routine waiting frames", 1.0f, [](Waiter& w) { w.StartCoroutine(w.EveryFrame()); }, std::nullopt},
    };
    for (const Case& c : cases) {
        // All cases share one waiter, and the nearest wait wins: a leftover from an earlier case
        // would hide a longer one.
        waiter.StopAllCoroutines();
        waiter.CancelInvoke();
        Time::SetTimeScale(c.timeScale);
        c.start(waiter);
        Frames(1);
        const std::optional<double> still = engine->SecondsStill();
        // ASSERT rather than EXPECT, since still is dereferenced further down.
        ASSERT_EQ(still.has_value(), c.expected.has_value()) << c.what;
        // Infinity is compared for equality because infinity minus infinity is not a number, which
        // a distance check cannot use.
        if (c.expected == kNever) {
            EXPECT_EQ(still, kNever) << c.what;
        } else if (c.expected) {
            EXPECT_NEAR(*still, *c.expected, 1e-4) << c.what;
        }
    }
}

TEST_F(CoreFrameActivity, WorkThatShowsOnlyOnTheNextFrameKeepsItComing) {
    Object& later = Object::Create("later");
    later.AddComponent<Waiter>();
    EXPECT_EQ(engine->SecondsStill(), std::nullopt) << "a component waits for its Start";
    Frames(1);
    EXPECT_EQ(engine->SecondsStill(), kNever);

    Destroy(later);
    Frames(1);
    EXPECT_EQ(engine->SecondsStill(), std::nullopt) << "the frame drew the object it destroyed after";
    Frames(1);
    EXPECT_EQ(engine->SecondsStill(), kNever);

    FrameActivity::KeepAwake();
    EXPECT_EQ(engine->SecondsStill(), std::nullopt) << "something said it moves";
    Frames(1);
    EXPECT_EQ(engine->SecondsStill(), kNever) << "the marks last one frame";
}

TEST_F(CoreFrameActivity, ACallHandedOverFromAnotherThreadWakesTheRunner) {
    std::atomic<int> wakes{0};
    FrameActivity::SetWakeHook([&] { ++wakes; });
    Ref<Object> receiver = &waiter.gameObject();
    std::thread worker([&] { MainThread::Post(receiver, [](Object&) {}); });
    // Joined before the counter is read, so the post and its wake are over. The posted call itself
    // waits for the next frame, which is why the engine is not still yet.
    worker.join();
    EXPECT_EQ(wakes.load(), 1);
    EXPECT_EQ(engine->SecondsStill(), std::nullopt);
    Frames(1);
    EXPECT_EQ(engine->SecondsStill(), kNever);
}

TEST(CoreFrameClock, TimeSleptThroughStillFramesCountsInFullUnlikeAHitch) {
    EngineOptions options;
    options.clock = ClockKind::Real;
    options.maximumDeltaTime = 0.05;
    Engine engine(options);
    engine.Step();
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    engine.Step();
    EXPECT_DOUBLE_EQ(Time::unscaledDeltaTime(), 0.05f) << "a hitch counts short";
    // Both pauses last 100 ms; what the test adds before the second is this question, answered
    // with stillness. The first is cut to the 0.05 s maximum, the second counts in full.
    ASSERT_EQ(engine.SecondsStill(), kNever);
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    engine.Step();
    EXPECT_GE(Time::unscaledDeltaTime(), 0.1f);
}

}  // namespace
