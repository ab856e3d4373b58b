/*
 * Checks how EventsServer passes typed events to listeners through the host components on its own
 * object, and what it writes to the log. The fixture puts the server and a host for each of two
 * event types on one object. Tests add listeners, call Invoke, then compare what was heard with
 * the captured lines. Failing listeners, absent hosts and muted traces are tried in turn, to show
 * how far each effect reaches.
 */
#include "frame/EventsServer.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "FrameTest.h"
#include "frame/PlayerEventHost.h"
#include "frame/TestEventHost.h"

namespace {

using tessel::Object;

class EventsServerTest : public FrameTest {
protected:
    // Declared first because the three references below are made from it.
    Object& object = Object::Create("Events");
    EventsServer& server = object.AddComponent<EventsServer>();
    // The argument names the invoker; a host added without one logs an error, as
    // HostWithoutInvokerRefusesToWake shows.
    PlayerEventHost& playerHost = object.AddComponent<PlayerEventHost>("GameManager");
    TestEventHost& testHost = object.AddComponent<TestEventHost>("Tests");
};

TEST_F(EventsServerTest, TraceListsEveryPublicField) {
    server.debugTrace = true;
    // Drops whatever was logged so far, so that Lines() holds just the traces of the three calls
    // below.
    log->Clear();
    server.Invoke(TestEvent{});
    PlayerEvent levelUp;
    levelUp.level = 5;
    server.Invoke(levelUp);
    TestEvent empty;
    empty.phase = "";
    server.Invoke(empty);
    // Each field is written as its name, a colon, the value and three spaces, the last field
    // included. An empty phase therefore leaves four spaces after the colon.
    EXPECT_EQ(Lines(), (std::vector<std::string>{"EVENT: TestEvent\nphase: began   ",
                                                 "EVENT: PlayerEvent\nname: NewLevel   level: 5   ",
                                                 "EVENT: TestEvent\nphase:    "}));
}

TEST_F(EventsServerTest, DeliversToListenersUntilRemovedAndTracesOnlyWhenAsked) {
    std::vector<std::string> heard;
    auto first = server.AddListener<PlayerEvent>(
        [&](const PlayerEvent& e) { heard.push_back("first " + std::to_string(e.level)); });
    server.AddListener<PlayerEvent>(
        [&](const PlayerEvent& e) { heard.push_back("second " + std::to_string(e.level)); });
    server.AddListener<TestEvent>([&](const TestEvent& e) { heard.push_back("test " + e.phase); });

    log->Clear();
    PlayerEvent event;
    event.level = 2;
    server.Invoke(event);
    // The id returned by AddListener picks out one listener; the second one for the same event
    // type stays.
    server.RemoveListener<PlayerEvent>(first);
    event.level = 3;
    server.Invoke(event);
    server.Invoke(TestEvent{});

    // Level 2 reaches both listeners in the order they were added and level 3 just the remaining
    // one. The TestEvent listener hears its own type alone.
    EXPECT_EQ(heard, (std::vector<std::string>{"first 2", "second 2", "second 3", "test began"}));
    EXPECT_TRUE(Lines().empty()) << "tracing is off by default";
}

TEST_F(EventsServerTest, ThrowingListenerIsLoggedAndTheNextOneStillHears) {
    std::vector<std::string> heard;
    server.AddListener<PlayerEvent>([&](const PlayerEvent&) {
        heard.push_back("first");
        throw std::runtime_error("bad subscriber");
    });
    server.AddListener<PlayerEvent>([&](const PlayerEvent&) {
        heard.push_back("second");
        // An int carries no what() text, so the log falls back to "unknown exception".
        throw 42;
    });
    server.AddListener<PlayerEvent>([&](const PlayerEvent&) { heard.push_back("third"); });

    // Exceptions are caught around each listener, not around the whole round; otherwise "third"
    // would not be heard.
    EXPECT_NO_THROW(server.Invoke(PlayerEvent{}));

    EXPECT_EQ(heard, (std::vector<std::string>{"first", "second", "third"}));
    EXPECT_TRUE(log->Contains("Exception in a listener of PlayerEvent: bad subscriber"));
    EXPECT_TRUE(log->Contains("Exception in a listener of PlayerEvent: unknown exception"));
}

TEST_F(EventsServerTest, MissingHostFailsEveryOperationAndChangesNothing) {
    // This object has a server and a TestEvent host but no PlayerEvent host, while the fixture's
    // object has one.
    Object& bare = Object::Create("Bare");
    auto& lonely = bare.AddComponent<EventsServer>();
    lonely.debugTrace = true;
    bare.AddComponent<TestEventHost>("Tests");
    log->Clear();

    bool called = false;
    // The id in RemoveListener belongs to no listener. That does not matter, since the host is
    // looked up first and its absence is what gets reported.
    const std::function<void()> operations[] = {
        [&] { lonely.AddListener<PlayerEvent>([&](const PlayerEvent&) { called = true; }); },
        [&] { lonely.RemoveListener<PlayerEvent>(tessel::ListenerId{1}); },
        [&] { lonely.Invoke(PlayerEvent{}); },
    };
    for (const auto& operation : operations) {
        try {
            operation();
            // ADD_FAILURE records the failure without leaving the test, so the remaining
            // operations are still tried.
            ADD_FAILURE() << "no exception";
        } catch (const EventsServerException& e) {
            EXPECT_STREQ(e.what(), "Event host of PlayerEvent is not detected");
        }
    }
    EXPECT_FALSE(called);
    EXPECT_TRUE(Lines().empty()) << "nothing traced for an event that cannot be delivered";
    EXPECT_EQ(playerHost.listeners.listenerCount(), 0u) << "another server's hosts are not used";
}

TEST_F(EventsServerTest, HostWithoutInvokerRefusesToWake) {
    Object& other = Object::Create("Other");
    other.AddComponent<TestEventHost>();
    // No frame has run yet, so the check happens while the component is being added.
    EXPECT_TRUE(Logged(tessel::LogLevel::Error, "Invoker is not defined for event 'TestEvent'"));
    other.AddComponent<PlayerEventHost>();
    EXPECT_TRUE(Logged(tessel::LogLevel::Error, "Invoker is not defined for event 'PlayerEvent'"));
}

// A row mutes the trace when both its class name and its device match, and one matching row is
// enough. In the last case the first row has another class, the second another device, and the
// third matches.
TEST_F(EventsServerTest, MuteTableSilencesOneClassOnOneDevice) {
    const std::string device = tessel::Application::deviceUniqueIdentifier();
    server.debugTrace = true;
    const struct {
        std::vector<EventsServer::MutedTrace> table;
        bool written;
    } cases[] = {
        {{}, true},
        {{{"TestEvent", device}}, false},
        {{{"TestEvent", "another device"}}, true},
        {{{"PlayerEvent", device}}, true},
        {{{"WaypointEvent", device}, {"TestEvent", "x"}, {"TestEvent", device}}, false},
    };
    for (const auto& c : cases) {
        // The table is replaced on a live server and takes effect at the next Invoke.
        server.muteTable = c.table;
        log->Clear();
        int delivered = 0;
        auto id = server.AddListener<TestEvent>([&](const TestEvent&) { ++delivered; });
        server.Invoke(TestEvent{});
        // The listener refers to a counter that lives for one round, so it must be removed before
        // the round ends.
        server.RemoveListener<TestEvent>(id);
        EXPECT_EQ(!Lines().empty(), c.written) << c.table.size();
        EXPECT_EQ(delivered, 1) << "muting affects only the trace";
    }
}

TEST(EventsServerExceptionTest, CarriesMessageAndCause) {
    EXPECT_STREQ(EventsServerException().what(), "Exception of type 'EventsServerException' was thrown.");
    EventsServerException plain("plain");
    EXPECT_STREQ(plain.what(), "plain");
    // Without a cause the exception_ptr is null and tests as false.
    EXPECT_FALSE(plain.InnerException());

    EventsServerException wrapped("outer", std::make_exception_ptr(std::out_of_range("inner")));
    ASSERT_TRUE(wrapped.InnerException());
    try {
        // An exception_ptr can't be read directly; rethrowing it shows that the cause kept its own
        // type and text.
        std::rethrow_exception(wrapped.InnerException());
    } catch (const std::out_of_range& e) {
        EXPECT_STREQ(e.what(), "inner");
    }
}

}  // namespace
