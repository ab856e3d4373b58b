/*
 * Checks when coroutines and delayed calls resume, stop and fail, counted in frames of the
 * fixture's fixed clock at 60 a second. Runner's routines push the current frame number each time
 * they get past a point, so an expected list shows both which steps ran and on which frame. A
 * routine runs at once up to its first wait when it is started, and later steps run inside
 * Frames(n). The tests start routines before, between and inside frames, since the starting point
 * decides on which frame a wait ends.
 */
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "engine/core/Time.h"
#include "support/EngineFixture.h"

using namespace tessel;

namespace {

class Runner : public Behaviour {
public:
    std::vector<int> frames;  // frame numbers at which steps ran

    // Leaves two entries, the frame it started on and the frame its wait ended on.
    Routine Waits(float seconds) {
        frames.push_back(Time::frameCount());
        co_await WaitForSeconds{seconds};
        frames.push_back(Time::frameCount());
    }

    Routine TwoNextFrames() {
        co_await NextFrame{};
        frames.push_back(Time::frameCount());
        co_await NextFrame{};
        frames.push_back(Time::frameCount());
    }

    Routine Inner() {
        co_await WaitForSeconds{0.1f};
        frames.push_back(Time::frameCount());
    }

    // Negative numbers mark the steps of the outer routine, so the list shows that it goes on in
    // the very frame its inner routine ends.
    Routine Outer() {
        co_await Inner();
        frames.push_back(-Time::frameCount());
        co_await Inner();
        frames.push_back(-Time::frameCount());
    }

    // Has no end of its own: one entry at the start and one more for each frame until something
    // stops it.
    Routine Forever() {
        for (;;) {
            frames.push_back(Time::frameCount());
            co_await NextFrame{};
        }
    }

    Routine Failing() {
        // The wait puts the throw into a later frame, so it comes out while the engine resumes
        // routines and not from StartCoroutine.
        co_await NextFrame{};
        throw std::runtime_error("routine broke");
    }

    Routine Catching() {
        try {
            co_await Failing();
        } catch (const std::runtime_error&) {
            // 999 is far above the frame numbers in these tests, so it can only come from the
            // handler.
            frames.push_back(999);
        }
    }
};

class CoreRoutine : public testing_support::EngineFixture {
protected:
    Runner& MakeRunner() { return Object::Create("runner").AddComponent<Runner>(); }
};

TEST_F(CoreRoutine, WaitForSecondsEndsOnFirstFrameAtWhichTheTimeHasPassed) {
    struct Case {
        float seconds;
        int expectedFrame;  // started at time 0 before frame 1, 60 frames a second
    };
    // The wait is rounded up to whole frames: 0.3 s is 18 frames, 0.02 s is 1.2 and so ends on
    // frame 2, and 0.01 s is 0.6 and ends on frame 1. Exactly one sixtieth must not slip to frame
    // 2, and a wait of zero still lasts until frame 1.
    for (Case c : {Case{0.5f, 30}, Case{0.3f, 18}, Case{0.0f, 1}, Case{0.01f, 1}, Case{1.0f / 60, 1},
                   Case{0.02f, 2}, Case{1.0f, 60}}) {
        // The old engine is destroyed before the next one is built, so two never exist at once.
        // Each case then starts again at frame 0.
        engine.reset();
        engine = std::make_unique<Engine>();
        Runner& r = MakeRunner();
        r.StartCoroutine(r.Waits(c.seconds));
        Frames(70);
        ASSERT_EQ(r.frames.size(), 2u) << c.seconds;
        EXPECT_EQ(r.frames[0], 0) << "runs at once up to the first wait";
        EXPECT_EQ(r.frames[1], c.expectedFrame) << c.seconds;
    }
}

// A wait begun inside a frame (here in Update, before the frame resumes its routines) ends on a
// later frame even when its condition already holds: every kind of wait.
TEST_F(CoreRoutine, AWaitNeverEndsOnTheFrameItBegan) {
    class StartsInUpdate : public Behaviour {
    public:
        // The routines in the table are lambdas without captures. Captures would live in the
        // lambda object and not in the coroutine, so the component comes in as a parameter
        // instead.
        std::function<Routine(StartsInUpdate&)> make;
        std::vector<int> frames;
        // Update runs on all three frames, but the routine may start only once, or there would be
        // more than two entries.
        bool started = false;
        void Update() override {
            if (!started) {
                started = true;
                StartCoroutine(make(*this));
            }
        }
    };
    struct Case {
        const char* name;
        std::function<Routine(StartsInUpdate&)> make;
    };
    const Case cases[] = {
        {"next frame",
         [](StartsInUpdate& b) -> Routine {
             b.frames.push_back(Time::frameCount());
             co_await NextFrame{};
             b.frames.push_back(Time::frameCount());
         }},
        {"zero seconds",
         [](StartsInUpdate& b) -> Routine {
             b.frames.push_back(Time::frameCount());
             co_await WaitForSeconds{0.0f};
             b.frames.push_back(Time::frameCount());
         }},
        {"zero real seconds",
         [](StartsInUpdate& b) -> Routine {
             b.frames.push_back(Time::frameCount());
             co_await WaitForSecondsRealtime{0.0f};
             b.frames.push_back(Time::frameCount());
         }},
        {"condition already true",
         [](StartsInUpdate& b) -> Routine {
             b.frames.push_back(Time::frameCount());
             co_await WaitUntil{[] { return true; }};
             b.frames.push_back(Time::frameCount());
         }},
    };
    for (const Case& c : cases) {
        auto& b = Object::Create(c.name).AddComponent<StartsInUpdate>();
        // Set after the component woke, which is early enough: Update first reads it in the frames
        // below.
        b.make = c.make;
        Frames(3);
        ASSERT_EQ(b.frames.size(), 2u) << c.name;
        // Exactly one frame later: neither the same frame, though the condition already holds, nor
        // the one after.
        EXPECT_EQ(b.frames[1], b.frames[0] + 1) << c.name;
    }
}

TEST_F(CoreRoutine, WaitStartedMidGameCountsFromThatFrame) {
    Runner& r = MakeRunner();
    Frames(10);
    r.StartCoroutine(r.Waits(0.25f));  // 15 frames
    Frames(20);
    // Started between frames 10 and 11, when the frame count is still 10, so the wait ends at 10 +
    // 15 = 25.
    EXPECT_EQ(r.frames, (std::vector<int>{10, 25}));
}

TEST_F(CoreRoutine, TimeScaleStretchesWaits) {
    Runner& r = MakeRunner();
    Time::SetTimeScale(0.5f);
    r.StartCoroutine(r.Waits(0.5f));
    Frames(70);
    // At half speed 0.5 s of game time takes a full second of frames, 60 instead of 30.
    EXPECT_EQ(r.frames, (std::vector<int>{0, 60}));
}

TEST_F(CoreRoutine, NextFrameAndNestedRoutines) {
    Runner& a = MakeRunner();
    a.StartCoroutine(a.TwoNextFrames());
    Frames(3);
    // Started at frame 0, but nothing is pushed before the first wait, so the list begins with 1.
    EXPECT_EQ(a.frames, (std::vector<int>{1, 2}));

    Runner& b = MakeRunner();
    b.StartCoroutine(b.Outer());  // starts at frame 3; each inner waits 6 frames
    Frames(20);
    // The first inner wait ends at 3 + 6 = 9. The second starts in that same frame and ends at 9 +
    // 6 = 15.
    EXPECT_EQ(b.frames, (std::vector<int>{9, -9, 15, -15}));
}

TEST_F(CoreRoutine, StopCoroutineAndStopAll) {
    Runner& r = MakeRunner();
    Coroutine c = r.StartCoroutine(r.Forever());
    Frames(2);
    r.StopCoroutine(c);
    Frames(2);
    // 0 is the run up to the first wait inside StartCoroutine. Frames 3 and 4 leave nothing, as
    // the routine was stopped after frame 2.
    EXPECT_EQ(r.frames, (std::vector<int>{0, 1, 2}));
    r.StartCoroutine(r.Forever());
    r.StartCoroutine(r.Forever());
    EXPECT_EQ(r.RunningCoroutineCount(), 2);
    r.StopAllCoroutines();
    EXPECT_EQ(r.RunningCoroutineCount(), 0);
}

TEST_F(CoreRoutine, RoutinesStopWithTheirBehaviour) {
    enum class Stopper { Disable, Deactivate, Destroy, DeactivateParent };
    for (Stopper how : {Stopper::Disable, Stopper::Deactivate, Stopper::Destroy, Stopper::DeactivateParent}) {
        Object& parent = Object::Create("parent");
        Object& child = Object::Create("child", &parent.transform());
        Runner& r = child.AddComponent<Runner>();
        std::vector<int>* frames = &r.frames;
        std::vector<int> keep;
        r.StartCoroutine(r.Forever());
        // Due after 6 frames: still waiting when the runner is stopped after frame 1, and well
        // overdue after the ten frames that follow, had it not been cancelled.
        r.Invoke("later", 0.1f, [&keep] { keep.push_back(1); });
        Frames(1);
        switch (how) {
            case Stopper::Disable:
                r.SetEnabled(false);
                break;
            case Stopper::Deactivate:
                child.SetActive(false);
                break;
            case Stopper::Destroy:
                frames = &keep;  // the runner's memory goes with it
                DestroyImmediate(child);
                break;
            case Stopper::DeactivateParent:
                parent.SetActive(false);
                break;
        }
        std::size_t before = frames->size();
        Frames(10);
        EXPECT_EQ(frames->size(), before) << static_cast<int>(how);
        EXPECT_TRUE(keep.empty()) << "delayed call cancelled too, case " << static_cast<int>(how);
        // Destroy is left out because r and child no longer exist in that case.
        if (how == Stopper::Disable || how == Stopper::Deactivate || how == Stopper::DeactivateParent) {
            // Reactivation does not bring them back.
            r.SetEnabled(true);
            // All three switches are turned on whichever one was off; those already on are not
            // affected.
            child.SetActive(true);
            parent.SetActive(true);
            Frames(2);
            EXPECT_EQ(frames->size(), before);
        }
        DestroyImmediate(parent);
    }
}

TEST_F(CoreRoutine, StartOnInactiveBehaviourWarnsAndDoesNothing) {
    Runner& r = MakeRunner();
    r.SetEnabled(false);
    Coroutine c = r.StartCoroutine(r.Forever());
    // A refused start gives back an empty handle, which tests as false.
    EXPECT_FALSE(c);
    // Calling Forever() only makes the routine. Its body never ran, not even up to the first wait,
    // or there would be an entry.
    EXPECT_TRUE(r.frames.empty());
    EXPECT_TRUE(log->Contains("Coroutine couldn't be started"));
}

TEST_F(CoreRoutine, ExceptionsPassToTheAwaitingRoutineOrTheLog) {
    Runner& r = MakeRunner();
    r.StartCoroutine(r.Catching());
    r.StartCoroutine(r.Failing());
    Frames(3);
    // Catching handles the throw of the routine it awaits, while the Failing started by itself has
    // nobody above it, so its exception ends in the log.
    EXPECT_EQ(r.frames, (std::vector<int>{999}));
    EXPECT_TRUE(log->Contains("routine broke"));
}

TEST_F(CoreRoutine, DelayedCallsRunOnceAtTheirTimeAndCanBeCancelled) {
    Runner& r = MakeRunner();
    std::vector<int> calls;
    r.Invoke("a", 0.5f, [&] { calls.push_back(Time::frameCount()); });
    r.Invoke("b", 0.1f, [&] { calls.push_back(-Time::frameCount()); });
    r.Invoke("c", 0.2f, [&] { calls.push_back(1000); });
    EXPECT_TRUE(r.IsInvoking("a"));
    r.CancelInvoke("c");
    EXPECT_FALSE(r.IsInvoking("c"));
    Frames(40);
    // "b" was added second but is due first, at 0.1 s or frame 6, and "a" follows at frame 30. The
    // cancelled "c" would have left 1000.
    EXPECT_EQ(calls, (std::vector<int>{-6, 30}));
    // Without a name it asks about any waiting call; those that have run no longer count.
    EXPECT_FALSE(r.IsInvoking());
}

TEST_F(CoreRoutine, DelayedCallThatDestroysItsObjectIsSafe) {
    Ref<Object> o = &Object::Create("o");
    Runner& r = o->AddComponent<Runner>();
    int calls = 0;
    r.Invoke("SelfDestruct", 0.1f, [&] {
        ++calls;
        // Destroys the runner from inside one of its own delayed calls. The lambda refers only to
        // locals of the test, which outlive the object.
        DestroyImmediate(*o);
    });
    // Falls due every 3 frames, so its second tick shares frame 6 with the self-destruct. That
    // call goes first, and the tick must not follow it.
    r.InvokeRepeating("tick", 0.05f, 0.05f, [&] { ++calls; });
    Frames(20);
    EXPECT_FALSE(o);
    EXPECT_EQ(calls, 2);  // one tick at 0.05, then the self-destruct at 0.1 cancels the rest
}

}  // namespace
