/*
 * Drives the HTTP client over real loopback connections: a local server gives a prepared answer, a
 * client made by the fixture sends a request, and engine frames run until a recorder component
 * holds the response. Several scenarios run on both transports, the engine's own requests and the
 * asynchronous client, which the second argument of MakeClient selects. Answers reach a listener
 * only while frames run, so each wait goes through FramesUntil, and extra frames follow where a
 * second call of the listener has to be ruled out. Query strings, envelope parsing and the time
 * limit are checked directly, without a server.
 */
#include <httplib.h>

#include <chrono>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "BackendFixture.h"
#include "backend/RequestData.h"
#include "engine/core/Object.h"
#include "support/BrokenAnswerServer.h"
#include "support/LocalHttpServer.h"

using testing_support::LocalHttpServer;
using testing_support::RefusingPort;

namespace {

void Answer(httplib::Response& response, int status, const std::string& body) {
    response.status = status;
    response.set_content(body, "application/json");
}

// Takes a vector rather than a map because the tests compare the exact order in which the pairs
// are sent; each pair is added in the order it is listed.
RequestData Pairs(std::vector<std::pair<std::string, std::string>> pairs) {
    RequestData data;
    for (auto& [key, value] : pairs) {
        data.Add(key, value);
    }
    return data;
}

}  // namespace

TEST(BackendRequestData, QueryStringKeepsInsertionOrderAndIsAbsentWhenEmpty) {
    // Without pairs there is no string at all, which callers must tell apart from an empty one.
    EXPECT_FALSE(RequestData().queryString().has_value());
    EXPECT_EQ(Pairs({{"id", "7"}, {"action", "getUserData"}}).queryString(), "id=7&action=getUserData");
    // The query string is raw text: the space and the ampersand of "a b&c" stay as they are, so it
    // cannot be split back into pairs. Encoding shows only in what the server receives.
    EXPECT_EQ(Pairs({{"action", "x"}, {"name", "a b&c"}}).queryString(), "action=x&name=a b&c");
}

TEST(BackendEnvelope, ParseReadsResultAndDataAsText) {
    // In data, nullopt stands for a missing key, while "" stands for a key whose value is not a
    // string, such as an object, an array or a number.
    struct Case {
        std::string body;
        bool parsed;
        int32_t result;
        std::optional<std::string> data;
    };
    // A result of 2.9 is cut to 2, while the string "1" and the out-of-range 1e12 both leave 0.
    // Valid JSON that is not an object, such as null or [1,2], still counts as parsed and yields
    // the defaults; only text that is not complete JSON returns false.
    const std::vector<Case> cases = {
        {R"({"result":1,"data":"{\"id\":42}"})", true, 1, R"({"id":42})"},
        {R"({"result":1,"data":{"id":42}})", true, 1, ""},
        {R"({"data":[1,2],"other":5})", true, 0, ""},
        {R"({"result":3})", true, 3, std::nullopt},
        {R"({"result":2.9,"data":7})", true, 2, ""},
        {R"({"result":"1"})", true, 0, std::nullopt},
        {R"({"result":1e12})", true, 0, std::nullopt},
        {"null", true, 0, std::nullopt},
        {"[1,2]", true, 0, std::nullopt},
        {"<html>oops</html>", false, 0, std::nullopt},
        {R"({"result":1,)", false, 0, std::nullopt},
    };
    for (const Case& c : cases) {
        // A new object for each case, so that fields the parser does not fill show their defaults
        // and not the values of the case before.
        ResponseData response;
        EXPECT_EQ(HTTPClient::ParseJSONResponse(c.body, response), c.parsed) << c.body;
        EXPECT_EQ(response.result, c.result) << c.body;
        EXPECT_EQ(response.data, c.data) << c.body;
        // Parsing leaves the status alone even when it fails. Turning an unreadable body into
        // ServerNotResponding happens later, as the "garbage" case of the transport test shows.
        EXPECT_EQ(response.status, RequestStatus::OK) << c.body;
    }
}

TEST_F(BackendFixture, PostSendsTheFormInInsertionOrderWithoutExpectation) {
    // The data value is JSON text inside a JSON string. One level of escaping comes off on the
    // way, so the listener gets {"action":"getUserData"} as plain text.
    LocalHttpServer server([](const httplib::Request&, httplib::Response& r) {
        Answer(r, 200, R"({"result":1,"data":"{\"action\":\"getUserData\"}"})");
    });
    HTTPClient& client = MakeClient(server.base());
    ResponseRecorder& recorder = MakeRecorder();
    client.SendRequest("gateway",
                       Pairs({{"action", "getUserData"}, {"id", "7"}, {"username", "Ann Lee&Co ä"}}),
                       recorder.Listener());
    // An assertion rather than an expectation, because the checks below read element 0 of the
    // recorded responses.
    ASSERT_TRUE(FramesUntil([&] { return !recorder.responses.empty(); }));

    const auto seen = server.seen();
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].method, "POST");
    EXPECT_EQ(seen[0].target, "/gateway.php");
    // Form encoding turns the space into a plus, the ampersand into %26 and the ä into its two
    // UTF-8 bytes, %C3%A4. A bare ampersand would have ended the username after "Ann Lee".
    EXPECT_EQ(seen[0].body, "action=getUserData&id=7&username=Ann+Lee%26Co+%C3%A4");
    EXPECT_EQ(seen[0].contentType, "application/x-www-form-urlencoded");
    // With an Expect header the client would wait for an interim answer from the server before
    // sending the body.
    EXPECT_EQ(seen[0].expect, "");
    EXPECT_EQ(recorder.responses[0].status, RequestStatus::OK);
    EXPECT_EQ(recorder.responses[0].result, 1);
    EXPECT_EQ(recorder.responses[0].data, R"({"action":"getUserData"})");
    // The log carries the pairs unencoded, unlike the body the server saw, and the address with
    // .php already added.
    EXPECT_TRUE(log->Contains("<b>HTTPClient</b>: REQUEST: " + server.base() +
                              "gateway.php, action=getUserData&id=7&username=Ann Lee&Co ä, "));
    EXPECT_TRUE(log->Contains(R"(<b>HTTPClient</b>: REQUEST RESPONSE: 200, null, {"result":1,"data")"));
}

TEST_F(BackendFixture, GetAddressCarriesEncodedPairsInOrderAndEndsInQuestionMarkWhenEmpty) {
    LocalHttpServer server([](const httplib::Request&, httplib::Response& r) { Answer(r, 200, "{}"); });
    HTTPClient& engineClient = MakeClient(server.base());
    ResponseRecorder& recorder = MakeRecorder();
    engineClient.SendRequestGET("gateway", Pairs({{"action", "registerUser"}, {"id", "4 2"}}),
                                recorder.Listener());
    // Each request is answered before the next one is sent; otherwise the order of the targets
    // compared at the end would depend on timing.
    ASSERT_TRUE(FramesUntil([&] { return recorder.responses.size() == 1; }));
    engineClient.SendRequestGET("gateway", RequestData(), recorder.Listener());
    ASSERT_TRUE(FramesUntil([&] { return recorder.responses.size() == 2; }));

    HTTPClient& asyncClient = MakeClient(server.base(), true);
    // The same SendRequest that posts a form on the engine's transport sends a GET on the
    // asynchronous one, so all four requests here must arrive as GET.
    asyncClient.SendRequest("gateway", Pairs({{"action", "registerUser"}, {"init_version", "1.0"}}),
                            recorder.Listener());
    ASSERT_TRUE(FramesUntil([&] { return recorder.responses.size() == 3; }));
    asyncClient.SendRequest("gateway", RequestData(), recorder.Listener());
    ASSERT_TRUE(FramesUntil([&] { return recorder.responses.size() == 4; }));

    std::vector<std::string> targets;
    for (const auto& s : server.seen()) {
        EXPECT_EQ(s.method, "GET");
        targets.push_back(s.target);
    }
    // The question mark is there even when no pairs follow it, and the space in "4 2" travels as a
    // plus.
    EXPECT_EQ(targets, (std::vector<std::string>{"/gateway.php?action=registerUser&id=4+2", "/gateway.php?",
                                                 "/gateway.php?action=registerUser&init_version=1.0",
                                                 "/gateway.php?"}));
    EXPECT_TRUE(log->Contains("<b>HTTPClient</b>: REQUEST: " + server.base() + "gateway.php?, null, "));
    // This line gives the name as it was passed in, without the .php that the server received.
    EXPECT_TRUE(log->Contains("<b>HTTPClient</b>: REQUEST SENT: " + server.base() + "gateway, null, "));
    EXPECT_TRUE(log->Contains("<b>HTTPClient</b>: REQUEST RESPONSE: OK, {}, "));
}

// What each transport makes of the server's answers.
TEST_F(BackendFixture, StatusFollowsTheAnswerOnBothTransports) {
    // The path serves twice, as the name given to SendRequest and, with .php added, as the key by
    // which the handler finds its answer. The last two fields hold the status expected on each
    // transport.
    struct Case {
        std::string path;
        int status;
        std::string body;
        RequestStatus engine;
        RequestStatus async;
    };
    // One byte above the limit, the shortest body that exceeds it.
    const std::string bigBody(HTTPClient::kMaxResponseBytes + 1, ' ');
    // The transports differ only where a successful answer has no body, in "empty" and
    // "nocontent": the engine reports OK and the asynchronous client ServerNotResponding. Codes
    // 400 and 403 have statuses of their own; 404, 500 and the unfollowed 302 all become
    // ServerNotResponding.
    const std::vector<Case> cases = {
        {"ok", 200, R"({"result":1,"data":"x"})", RequestStatus::OK, RequestStatus::OK},
        {"empty", 200, "", RequestStatus::OK, RequestStatus::ServerNotResponding},
        {"bad", 400, R"({"result":0})", RequestStatus::BadRequest, RequestStatus::BadRequest},
        {"refused", 403, R"({"result":0})", RequestStatus::Refused, RequestStatus::Refused},
        {"down", 500, "oops", RequestStatus::ServerNotResponding, RequestStatus::ServerNotResponding},
        {"gone", 404, "", RequestStatus::ServerNotResponding, RequestStatus::ServerNotResponding},
        {"moved", 302, "", RequestStatus::ServerNotResponding, RequestStatus::ServerNotResponding},
        {"nocontent", 204, "", RequestStatus::OK, RequestStatus::ServerNotResponding},
        {"garbage", 200, "<html>", RequestStatus::ServerNotResponding, RequestStatus::ServerNotResponding},
        {"huge", 200, bigBody, RequestStatus::ServerNotResponding, RequestStatus::ServerNotResponding},
    };
    LocalHttpServer server([&](const httplib::Request& request, httplib::Response& response) {
        for (const Case& c : cases) {
            if (request.path == "/" + c.path + ".php") {
                response.status = c.status;
                // The redirect leads to a page that would answer 200 with a valid envelope, so a
                // client that followed it would report OK here instead of the expected failure.
                if (c.status == 302) {
                    response.set_header("Location", "/ok.php");
                }
                if (!c.body.empty()) {
                    response.set_content(c.body, "application/json");
                }
            }
        }
    });
    HTTPClient& engineClient = MakeClient(server.base());
    HTTPClient& asyncClient = MakeClient(server.base(), true);
    for (const Case& c : cases) {
        ResponseRecorder& viaEngine = MakeRecorder();
        ResponseRecorder& viaAsync = MakeRecorder();
        engineClient.SendRequest(c.path, RequestData(), viaEngine.Listener());
        asyncClient.SendRequest(c.path, RequestData(), viaAsync.Listener());
        ASSERT_TRUE(FramesUntil([&] { return !viaEngine.responses.empty() && !viaAsync.responses.empty(); }));
        // FramesUntil stops at the first response, so a few more frames give a repeated call the
        // chance to show up before the counts are checked.
        Frames(3);
        ASSERT_EQ(viaEngine.responses.size(), 1u) << c.path;
        ASSERT_EQ(viaAsync.responses.size(), 1u) << c.path;
        EXPECT_EQ(viaEngine.responses[0].status, c.engine) << c.path;
        EXPECT_EQ(viaAsync.responses[0].status, c.async) << c.path;
        // Checked only for failures, since the "ok" case does deliver data, the text "x".
        if (c.engine != RequestStatus::OK) {
            EXPECT_FALSE(viaEngine.responses[0].data.has_value()) << c.path;
        }
        if (c.async != RequestStatus::OK) {
            EXPECT_FALSE(viaAsync.responses[0].data.has_value()) << c.path;
        }
    }
    // The redirect was reported, never followed.
    int okRequests = 0;
    // Compares only the start of the target, because the asynchronous client's GET has a question
    // mark after the path.
    for (const auto& s : server.seen()) {
        okRequests += s.target.rfind("/ok.php", 0) == 0 ? 1 : 0;
    }
    // One request from each transport for the "ok" case itself; a followed redirect would raise
    // the count.
    EXPECT_EQ(okRequests, 2);
    EXPECT_TRUE(log->Contains("REQUEST RESPONSE: 400, HTTP/1.1 400, {\"result\":0}"));
    EXPECT_TRUE(log->Contains("REQUEST RESPONSE: BadRequest, {\"result\":0}, "));
}

TEST_F(BackendFixture, NoConnectionWhenNothingListensOrTheAnswerIsTooLate) {
    RefusingPort refusing;
    LocalHttpServer slow([](const httplib::Request&, httplib::Response& r) {
        // Longer than the one-second limit set below, so the client gives up before the answer is
        // sent.
        std::this_thread::sleep_for(std::chrono::milliseconds(2500));
        Answer(r, 200, R"({"result":1})");
    });
    for (bool async : {false, true}) {
        HTTPClient& toNowhere = MakeClient(refusing.base(), async);
        HTTPClient& toSlow = MakeClient(slow.base(), async);
        toSlow.timeoutSeconds = 1;
        // The asynchronous client keeps a time limit of its own, so a change made after creation
        // has to be passed on before the request is sent. On the engine's transport the pointer is
        // null and the field alone counts.
        if (toSlow.asyncClient) {
            toSlow.asyncClient->timeoutSeconds = toSlow.EffectiveTimeout();
        }
        ResponseRecorder& refused = MakeRecorder();
        ResponseRecorder& late = MakeRecorder();
        toNowhere.SendRequest("gateway", Pairs({{"action", "registerUser"}}), refused.Listener());
        toSlow.SendRequest("gateway", Pairs({{"action", "registerUser"}}), late.Listener());
        // Waits for both together: the refused connection and the one that has to run into its
        // time limit.
        ASSERT_TRUE(FramesUntil([&] { return !refused.responses.empty() && !late.responses.empty(); }));
        Frames(3);
        ASSERT_EQ(refused.responses.size(), 1u);
        ASSERT_EQ(late.responses.size(), 1u);
        EXPECT_EQ(refused.responses[0].status, RequestStatus::NoConnection) << async;
        EXPECT_EQ(late.responses[0].status, RequestStatus::NoConnection) << async;
        EXPECT_FALSE(late.responses[0].data.has_value());
    }
    // Without an HTTP answer there is no status code, so the numeric form of this log line shows
    // 0, while the other form names the status.
    EXPECT_TRUE(log->Contains("REQUEST RESPONSE: 0, "));
    EXPECT_TRUE(log->Contains("REQUEST RESPONSE: NoConnection, null, "));
}

// Connections that end before a whole answer arrived, or carry no HTTP at all: the listener is
// called once, with nothing of a body, on both transports.
TEST_F(BackendFixture, AConnectionClosedBeforeAWholeAnswerIsReportedOnceWithoutData) {
    // The reply is sent as raw bytes, so it can stop at any point, which a proper HTTP server
    // would not allow.
    struct Case {
        const char* what;
        std::string reply;
        RequestStatus engine;
        RequestStatus async;
    };
    // The body case promises 100 bytes and delivers 15, so the length alone shows that the answer
    // is incomplete.
    const Case cases[] = {
        {"closed without a byte", "", RequestStatus::NoConnection, RequestStatus::NoConnection},
        // The engine's transport takes a close inside the head for the end of an empty answer,
        // which the game applies as nothing.
        {"cut in the head", "HTTP/1.1 200 OK\r\nContent-Ty", RequestStatus::OK,
         RequestStatus::ServerNotResponding},
        {"cut in the body",
         "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nContent-Length: 100\r\n\r\n{\"result\":1,\"da",
         RequestStatus::NoConnection, RequestStatus::NoConnection},
        {"not HTTP", "SSH-2.0-OpenSSH_9.2\r\n", RequestStatus::NoConnection, RequestStatus::NoConnection},
    };
    for (const Case& c : cases) {
        testing_support::BrokenAnswerServer server(c.reply);
        for (bool async : {false, true}) {
            SCOPED_TRACE(std::string(c.what) + (async ? ", asynchronous" : ", engine"));
            HTTPClient& client = MakeClient(server.base(), async);
            ResponseRecorder& recorder = MakeRecorder();
            client.SendRequest("gateway", Pairs({{"action", "registerUser"}}), recorder.Listener());
            ASSERT_TRUE(FramesUntil([&] { return !recorder.responses.empty(); }));
            Frames(3);
            ASSERT_EQ(recorder.responses.size(), 1u);
            EXPECT_EQ(recorder.responses[0].status, async ? c.async : c.engine);
            EXPECT_FALSE(recorder.responses[0].data.has_value());
            // The cut body did contain "result":1; a result of 0 shows that none of it was used.
            EXPECT_EQ(recorder.responses[0].result, 0);
        }
    }
}

TEST_F(BackendFixture, EachListenerIsCalledOnceAndAGoneOneQuietly) {
    LocalHttpServer server([](const httplib::Request& request, httplib::Response& r) {
        // Echoes the request's own n as the data, so that each answer can be matched to the
        // request that caused it.
        Answer(r, 200, R"({"result":1,"data":")" + request.get_param_value("n") + "\"}");
    });
    HTTPClient& client = MakeClient(server.base());
    ResponseRecorder& kept = MakeRecorder("Kept");
    ResponseRecorder& dropped = MakeRecorder("Dropped");
    // All five are sent before a frame runs, with the same recorder listening to each, so an
    // answer lost or given twice would change the set of numbers below.
    for (int n = 0; n < 5; ++n) {
        client.SendRequest("gateway", Pairs({{"n", std::to_string(n)}}), kept.Listener());
    }
    client.SendRequest("gateway", Pairs({{"n", "gone"}}), dropped.Listener());
    // The listener's object goes away with its request already sent and no frame run since, so the
    // answer finds nobody to receive it.
    tessel::DestroyImmediate(dropped.gameObject());
    // The sixth request must have reached the server, or the destroyed listener would not be
    // tested at all. The ten frames after it leave time for that answer to come in.
    ASSERT_TRUE(FramesUntil([&] { return kept.responses.size() == 5 && server.seen().size() == 6; }));
    Frames(10);
    // Answers may come back in a different order than the requests went out, so the order is
    // ignored. A multiset still keeps duplicates, which a set would hide.
    std::multiset<std::string> data;
    for (const auto& response : kept.responses) {
        data.insert(response.data.value_or("?"));
    }
    EXPECT_EQ(data, (std::multiset<std::string>{"0", "1", "2", "3", "4"}));
    for (const auto& entry : log->Entries()) {
        EXPECT_NE(entry.level, tessel::LogLevel::Error) << entry.message;
    }
}

TEST_F(BackendFixture, ARequestThatCannotStartStillAnswersOnce) {
    HTTPClient& offline = MakeClient("");
    HTTPClient& asyncless = MakeClient("http://127.0.0.1:1/");
    asyncless.useAsyncHttp = true;  // switched on after creation: there is no asynchronous client
    ResponseRecorder& recorder = MakeRecorder();
    offline.SendRequest("gateway", Pairs({{"action", "registerUser"}}), recorder.Listener());
    asyncless.SendRequest("gateway", Pairs({{"action", "registerUser"}}), recorder.Listener());
    // The failure is not reported from inside SendRequest but in a later frame, so a caller can
    // finish its own work before its listener runs.
    EXPECT_TRUE(recorder.responses.empty());
    Frames(2);
    ASSERT_EQ(recorder.responses.size(), 2u);
    for (const auto& response : recorder.responses) {
        EXPECT_EQ(response.status, RequestStatus::NoConnection);
    }
    EXPECT_TRUE(log->Contains("!!!!!!!!!!!!!!!!!!!!"));
}

TEST(BackendHTTPClient, TimeLimitIsHeldWithinTheCap) {
    HTTPClient client;
    // Zero and negative values mean the cap, not an unlimited or an immediate timeout, and 100000
    // is cut down to the cap. Values within the range, such as 1 and 30, are used unchanged.
    const std::vector<std::pair<int32_t, int32_t>> cases = {{30, 30},
                                                            {1, 1},
                                                            {0, HTTPClient::kMaxRequestSeconds},
                                                            {-5, HTTPClient::kMaxRequestSeconds},
                                                            {100000, HTTPClient::kMaxRequestSeconds}};
    for (const auto& [set, used] : cases) {
        client.timeoutSeconds = set;
        EXPECT_EQ(client.EffectiveTimeout(), used) << set;
    }
}

TEST_F(BackendFixture, AnEngineTornDownMidRequestDropsTheAnswerAndTheNextEngineSendsAgain) {
    LocalHttpServer slow([](const httplib::Request&, httplib::Response& r) {
        // The delay keeps both answers outstanding when the engine is torn down after a single
        // frame.
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        Answer(r, 200, R"({"result":1})");
    });
    {
        // The inner block keeps these references from being used after the engine is gone and
        // frees their names for the second half.
        HTTPClient& client = MakeClient(slow.base());
        ResponseRecorder& recorder = MakeRecorder();
        client.SendRequest("gateway", Pairs({{"action", "registerUser"}}), recorder.Listener());
        client.SendRequest("gateway", Pairs({{"action", "registerUser"}}), recorder.Listener());
        Frames(1);
    }
    // Reset first, because assigning the result of make_unique directly would construct the new
    // engine while the old one still existed.
    engine.reset();
    engine = std::make_unique<tessel::Engine>();
    HTTPClient& client = MakeClient(slow.base());
    ResponseRecorder& recorder = MakeRecorder();
    client.SendRequest("gateway", Pairs({{"action", "registerUser"}}), recorder.Listener());
    ASSERT_TRUE(FramesUntil([&] { return !recorder.responses.empty(); }));
    Frames(3);
    // Only the new engine's own request is answered here; the two from the old engine must not
    // turn up in this recorder.
    ASSERT_EQ(recorder.responses.size(), 1u);
    EXPECT_EQ(recorder.responses[0].result, 1);
}
