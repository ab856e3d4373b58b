#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "engine/core/Event.h"
#include "engine/core/MainThread.h"
#include "engine/core/Random.h"
#include "support/EngineFixture.h"

using namespace tessel;

namespace {

TEST(CoreRandom, SeededSequencesRepeatAndStayInRange) {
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
        sawTop |= v == 3;
        float f = Random::Range(-1.0f, 1.0f);
        ASSERT_GE(f, -1.0f);
        ASSERT_LE(f, 1.0f);
    }
    EXPECT_TRUE(sawTop);
    EXPECT_EQ(Random::Range(5, 5), 5);
    EXPECT_EQ(Random::Range(5, 2), 5);
}

TEST(CoreEvent, ListenersAddedAndRemovedWhileRunning) {
    Event<int> e;
    std::vector<int> calls;
    ListenerId second;
    e.AddListener([&](int v) {
        calls.push_back(v);
        e.RemoveListener(second);  // removed before its turn: not called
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

using CoreMainThread = testing_support::EngineFixture;

TEST_F(CoreMainThread, CallsFromOtherThreadsRunOnTheNextFrameInOrder) {
    std::vector<int> order;
    std::thread worker([&] {
        for (int i = 0; i < 100; ++i) {
            MainThread::Post([&order, i] { order.push_back(i); });
        }
    });
    worker.join();
    EXPECT_TRUE(order.empty());
    Frames(1);
    ASSERT_EQ(order.size(), 100u);
    for (int i = 0; i < 100; ++i) {
        EXPECT_EQ(order[static_cast<std::size_t>(i)], i);
    }
    MainThread::Post([&] { MainThread::Post([&] { order.push_back(-1); }); });
    Frames(1);
    EXPECT_EQ(order.size(), 100u) << "a call posted while draining waits a frame";
    Frames(1);
    EXPECT_EQ(order.back(), -1);
}

}  // namespace
