/*
 * Checks three services that game code leans on: seeded random numbers, events with listeners, and
 * calls posted to the main thread. The tests concentrate on changes during a run: listeners that
 * add, remove or destroy while an event is calling out, and calls posted while the queue is being
 * drained. A posted call waits for the next Frames(n) and names a receiver, which must still exist
 * at that time for the call to run.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Event.h"
#include "engine/core/Lifecycle.h"
#include "engine/core/MainThread.h"
#include "engine/core/Object.h"
#include "engine/core/Random.h"
#include "support/EngineFixture.h"

using namespace tessel;

namespace {

TEST(CoreRandom, SeededSequencesRepeatAndStayInRange) {
    // Seeds anew on each call, so a result depends on the seed alone and not on what was drawn
    // before.
    auto draw = [](uint32_t seed) {
        Random::InitState(seed);
        std::vector<int> out;
        for (int i = 0; i < 50; ++i) {
            out.push_back(Random::Range(0, 36));
        }
        return out;
    };
    EXPECT_EQ(draw(42), draw(42));
    EXPECT_NE(draw(42), draw(43));
    Random::InitState(7);
    bool sawTop = false;
    for (int i = 0; i < 2000; ++i) {
        int v = Random::Range(1, 4);
        ASSERT_GE(v, 1);
        ASSERT_LT(v, 4);
        // The upper end is left out for whole numbers, so 3 is the highest value of Range(1, 4).
        // Seeing it shows that the range is not cut one short.
        sawTop |= v == 3;
        float f = Random::Range(-1.0f, 1.0f);
        ASSERT_GE(f, -1.0f);
        // For floats the upper end may itself be drawn, hence LE here and LT for the integers.
        ASSERT_LE(f, 1.0f);
    }
    EXPECT_TRUE(sawTop);
    EXPECT_EQ(Random::Range(5, 5), 5);
    // An empty or reversed range gives its lower argument back.
    EXPECT_EQ(Random::Range(5, 2), 5);
}

TEST(CoreEvent, ListenersAddedAndRemovedWhileRunning) {
    Event<int> e;
    std::vector<int> calls;
    // Declared ahead of the first listener, which captures it by reference; it gets its value only
    // when the second listener is added.
    ListenerId second;
    e.AddListener([&](int v) {
        calls.push_back(v);
        e.RemoveListener(second);  // removed before its turn: not called
        // A listener added during a run waits for the next one, so Invoke(1) leaves just 1. Each
        // run adds another, but Invoke(2) calls only the one added before it, which gives 2 and
        // then 102.
        e.AddListener([&](int w) { calls.push_back(100 + w); });
    });
    second = e.AddListener([&](int v) { calls.push_back(-v); });
    e.Invoke(1);
    EXPECT_EQ(calls, (std::vector<int>{1}));
    e.Invoke(2);
    EXPECT_EQ(calls, (std::vector<int>{1, 2, 102}));
    e.RemoveAllListeners();
    e.Invoke(3);
    EXPECT_EQ(e.listenerCount(), 0u);
}

// A component that owns an event, as a button owns its click.
class EventOwner : public Behaviour {
public:
    Event<> fired;
};

using CoreEventOwner = testing_support::EngineFixture;

// The first listener destroys the event's owner (and so the event): nobody after it is called and
// the run touches nothing that went with the owner.
TEST_F(CoreEventOwner, ARunStopsWhenAListenerDestroysTheOwner) {
    for (bool copy : {false, true}) {
        Object& object = Object::Create("owner");
        EventOwner& owner = object.AddComponent<EventOwner>();
        int later = 0;
        owner.fired.AddListener([&object] { DestroyImmediate(object); });
        owner.fired.AddListener([&later] { ++later; });
        // Copied after both listeners were added, so it has them too.
        Event<> survivor = owner.fired;  // a copy keeps its own listeners and life
        if (copy) {
            // The copy is a local of the test, so it survives the destruction its first listener
            // causes, and the run can go on to the second.
            survivor.Invoke();
            EXPECT_EQ(later, 1) << "a copy's run goes on though the original is gone";
        } else {
            owner.fired.Invoke();
            // Here the event itself dies under the running Invoke, so the second listener must not
            // be reached.
            EXPECT_EQ(later, 0);
        }
    }
}

using CoreMainThread = testing_support::EngineFixture;

TEST_F(CoreMainThread, CallsFromOtherThreadsRunOnTheNextFrameInOrder) {
    std::vector<int> order;
    Ref<Object> receiver = &Object::Create("receiver");
    std::thread worker([&] {
        for (int i = 0; i < 100; ++i) {
            // i is captured by value because the call runs long after the loop has moved on; order
            // can be taken by reference, as it outlives the frames.
            MainThread::Post(receiver, [&order, i](Object&) { order.push_back(i); });
        }
    });
    worker.join();
    // The worker has already finished, so an empty list shows that Post only queues and does not
    // call.
    EXPECT_TRUE(order.empty());
    Frames(1);
    ASSERT_EQ(order.size(), 100u);
    for (int i = 0; i < 100; ++i) {
        EXPECT_EQ(order[static_cast<std::size_t>(i)], i);
    }
    // The outer call posts the inner one while the queue is being drained. It runs in the first
    // frame below and the inner one in the second.
    MainThread::Post(receiver,
                     [&](Object&) { MainThread::Post(receiver, [&](Object&) { order.push_back(-1); }); });
    Frames(1);
    EXPECT_EQ(order.size(), 100u) << "a call posted while draining waits a frame";
    Frames(1);
    EXPECT_EQ(order.back(), -1);
}

// A frame on the fixed clock waits for work handed to another thread, however slow that thread is:
// what it posts runs in that frame, so a headless run never depends on the threads' timing.
TEST_F(CoreMainThread, TheFixedClockWaitsForWorkHandedToAnotherThread) {
    Ref<Object> receiver = &Object::Create("receiver");
    std::vector<std::string> ran;
    std::atomic<bool> state{false};
    // Announced before the thread exists; otherwise the frame could begin before the worker had
    // said anything and find no work to wait for.
    MainThread::WorkStarted();
    std::thread worker([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        state = true;
        // Posted before WorkFinished, so the call is already in the queue when the frame stops
        // waiting. The other way round, the frame could drain the queue too early.
        MainThread::Post(receiver, [&](Object&) { ran.push_back(state ? "after the state" : "before it"); });
        MainThread::WorkFinished();
    });
    Frames(1);
    EXPECT_EQ(ran, std::vector<std::string>{"after the state"});
    worker.join();
    EXPECT_TRUE(MainThread::WaitForWork(0.0)) << "nothing left in flight";
}

TEST_F(CoreMainThread, ACallForAGoneReceiverIsDroppedQuietly) {
    Object& doomed = Object::Create("doomed");
    Ref<Object> kept = &Object::Create("kept");
    Ref<EventOwner> component = &doomed.AddComponent<EventOwner>();
    std::vector<std::string> ran;
    MainThread::Post(Ref<Object>(&doomed), [&](Object& o) { ran.push_back(o.name); });
    MainThread::Post(component, [&](EventOwner&) { ran.push_back("component"); });
    MainThread::Post(kept, [&](Object& o) { ran.push_back(o.name); });
    // Frees both the object and its component after their calls were queued, so both receivers are
    // gone when the frame gets to them.
    DestroyImmediate(doomed);
    Frames(1);
    EXPECT_EQ(ran, (std::vector<std::string>{"kept"}));
    // The message after << is built only when the check fails, so front() is not called on an
    // empty list.
    EXPECT_TRUE(log->Entries().empty()) << log->Messages().front();
}

// Whatever a queued call throws, the calls after it run and the frame goes on.
TEST_F(CoreMainThread, EveryThrowIsLoggedAndTheQueueGoesOn) {
    Ref<Object> receiver = &Object::Create("receiver");
    std::vector<int> ran;
    MainThread::Post(receiver, [](Object&) { throw std::runtime_error("reply broke"); });
    // An int is no std::exception and carries no text, so the log names it "unknown exception".
    MainThread::Post(receiver, [](Object&) { throw 42; });
    MainThread::Post(receiver, [&](Object&) { ran.push_back(1); });
    EXPECT_NO_THROW(Frames(1));
    // The last call runs although both calls before it threw.
    EXPECT_EQ(ran, (std::vector<int>{1}));
    EXPECT_TRUE(log->Contains("Exception in a main-thread call: reply broke"));
    EXPECT_TRUE(log->Contains("Exception in a main-thread call: unknown exception"));
}

}  // namespace
