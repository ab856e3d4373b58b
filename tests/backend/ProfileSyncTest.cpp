/*
 * Checks how the player's profile exchanges data with the backend: registration of a new player,
 * reports on resume, delivered money, the secret and the confirmation of deliveries. A test sets
 * the server's next answer, starts the globals with stored values, then resumes the application,
 * which makes the profile send a report. The fixture counts the "jsonData: " lines in the log to
 * know when an answer has been handled, and only then are the stored variables, the profile and
 * the last request compared. The answer must therefore be set before the request that should
 * receive it.
 */
#include <httplib.h>
#include <nlohmann/json.hpp>

#include <mutex>
#include <string>
#include <vector>

#include "backend/HTTPClient.h"
#include "engine/platform/Application.h"
#include "frame/Settings.h"
#include "profile/ProfileFixture.h"
#include "support/LocalHttpServer.h"

using testing_support::LocalHttpServer;
using testing_support::RefusingPort;

namespace {

// A backend stand-in: a real loopback server whose next answers the test sets.
class ProfileSyncTest : public profile_test::ProfileFixture {
protected:
    // The handler reads the answer at the time of each request, so a test can change it between
    // reports without a new server. The answer is wrapped as a string, so JSON in it is escaped
    // once, as text in the data field.
    ProfileSyncTest()
        : server([this](const httplib::Request&, httplib::Response& response) {
              std::lock_guard lock(mutex);
              response.set_content(nlohmann::json{{"result", 1}, {"data", answer}}.dump(),
                                   "application/json");
          }) {}

    // Builds the globals with a client of host and runs the first frame; id is stored before.
    void Start(int32_t storedId, int32_t storedMoney, const std::string& host) {
        // The stored values and the client must be in place before the first frame runs, because a
        // profile with id 0 registers right at the start.
        Build();
        Metrics().SetVariable("id", storedId);
        Metrics().SetVariable("money", storedMoney);
        G::O->Settings = G::O->gameObject().AddComponent<Settings>();
        G::O->HTTPClient = MakeClient(host);
        Frames(1);
    }
    void Start(int32_t storedId, int32_t storedMoney) { Start(storedId, storedMoney, server.base()); }
    HTTPClient& MakeClient(const std::string& host) {
        return tessel::Object::Create("HTTPClient").AddComponent<HTTPClient>(host, false);
    }

    // Takes the same lock as the handler, which may be reading the answer while the test replaces
    // it.
    void SetAnswer(const std::string& data) {
        std::lock_guard lock(mutex);
        answer = data;
    }

    // Resumes the application and runs frames until the answer has been applied.
    void ResumeAndWait() {
        // Counted before the resume, so the wait is for exactly one answer more than were handled
        // until now.
        const std::size_t before = JsonDataLines();
        engine->SetApplicationPaused(false);
        WaitForAnswers(before + 1);
    }
    // Runs frames until the log holds the given number of answers or 15 seconds have passed. The
    // final check is for equality, so a surplus answer fails as well. A failed assertion here
    // leaves only this helper; the test that called it goes on.
    void WaitForAnswers(std::size_t lines) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(15);
        while (JsonDataLines() < lines && std::chrono::steady_clock::now() < end) {
            Frames(1);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        ASSERT_EQ(JsonDataLines(), lines);
    }
    // Failed requests count too, since they are logged as "jsonData: null". That lets
    // ResumeAndWait serve the failure tests as well.
    std::size_t JsonDataLines() const {
        std::size_t n = 0;
        for (const auto& line : log->Messages()) {
            n += line.rfind("jsonData: ", 0) == 0 ? 1 : 0;
        }
        return n;
    }
    int32_t StoredMoney() { return static_cast<int32_t>(Number("money")); }
    // Needs at least one request to have arrived, as back() on an empty list is undefined.
    std::string LastBody() const { return server.seen().back().body; }

    // The mutex and the answer are declared before the server, so they are constructed earlier and
    // destroyed later than the handler that uses them.
    std::mutex mutex;
    std::string answer;
    LocalHttpServer server;
};

}  // namespace

TEST_F(ProfileSyncTest, DeliveredMoneyIsAddedAndFlooredAtZero) {
    struct Case {
        int32_t money;
        std::string answer;
        int32_t expected;
    };
    // 300 plus 250 gives 550, and 300 minus 1000 stops at 0. Money counts only with the action
    // getUserData and as an integer that fits 32 bits: "250", 2.5 and 3000000000 are ignored
    // outright, not converted or cut.
    const std::vector<Case> cases = {
        {300, R"({"action":"getUserData","delivery":{"money":250}})", 550},
        {300, R"({"action":"getUserData","delivery":{"money":-1000}})", 0},
        {300, R"({"action":"getUserData"})", 300},
        {300, R"({"action":"getUserData","delivery":null})", 300},
        {300, R"({"action":"getUserData","delivery":{}})", 300},
        {300, R"({"action":"registerUser","delivery":{"money":250}})", 300},
        {300, R"({"delivery":{"money":250}})", 300},
        {300, R"({"action":"getUserData","delivery":{"money":"250"}})", 300},
        {300, R"({"action":"getUserData","delivery":{"money":2.5}})", 300},
        {300, R"({"action":"getUserData","delivery":{"money":3000000000}})", 300},
        {300, R"({"action":"getUserData","delivery":5})", 300},
        {300, "not json", 300},
    };
    // A stored id other than 0 means no registration at the start, so each resume below accounts
    // for one answer.
    Start(5, 0);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.answer);
        Metrics().SetVariable("money", c.money);
        // The stored money was changed directly, so the profile has to read it again. Otherwise
        // the 550 of the first case would carry over into the second.
        profile->UpdateVariables();
        SetAnswer(c.answer);
        ResumeAndWait();
        EXPECT_EQ(StoredMoney(), c.expected);
        EXPECT_EQ(profile->money, c.expected);
    }
    EXPECT_TRUE(log->Contains("moneyValue: 250"));
    // The log shows the amount as delivered, even though only 300 could be taken off.
    EXPECT_TRUE(log->Contains("moneyValue: -1000"));
    EXPECT_TRUE(log->Contains("jsonData: {\"action\":\"getUserData\"}"));
    EXPECT_TRUE(log->Contains("money not an integer in range: \"250\""));
    EXPECT_TRUE(log->Contains("money not an integer in range: 3000000000"));
}

TEST_F(ProfileSyncTest, ANewPlayerRegistersAtStartAndThenReportsUnderTheNewId) {
    tessel::Application::SetVersion("2.3.4");
    SetAnswer(R"({"action":"registerUser","id":42})");
    Start(0, 120);
    WaitForAnswers(1);
    // The registration carries no id, as the player has none until this answer arrives.
    EXPECT_EQ(server.seen()[0].body, "action=registerUser&init_version=2.3.4");
    EXPECT_EQ(Number("id"), 42.0f);
    EXPECT_EQ(profile->id, 42);

    SetAnswer(R"({"action":"getUserData"})");
    ResumeAndWait();
    // The slash in the game version and the space in the platform name are encoded. The language
    // depends on the machine running the test, so it is looked up instead of written out.
    EXPECT_EQ(
        LastBody(),
        "action=getUserData&id=42&money=120&level=1&tutorial_last=0&game_version=1.0.0%2Fru&username=Player"
        "&platform=Tessel+Player&lang=" +
            std::string(tessel::SystemLanguageName(tessel::Application::systemLanguage())) +
            "&version=2.3.4");
    // The version belongs to the whole process and would otherwise carry over into later tests.
    tessel::Application::SetVersion("");
}

// In a header on both transports: never in the address or the body, which proxies and logs keep.
TEST_F(ProfileSyncTest, TheSecretGivenWithTheIdGoesWithEveryReportAndNeverIntoTheLog) {
    const std::string secret(64, 'c');
    SetAnswer(R"({"action":"registerUser","id":42,"secret":")" + secret + "\"}");
    Start(0, 0);
    WaitForAnswers(1);
    EXPECT_EQ(Metrics().GetVariable("backend_secret").text, secret);
    SetAnswer(R"({"action":"getUserData"})");
    for (bool async : {false, true}) {
        SCOPED_TRACE(async ? "asynchronous client" : "engine requests");
        // Built by hand because the fixture's MakeClient always chooses the engine's transport.
        G::O->HTTPClient =
            tessel::Object::Create("HTTPClient").AddComponent<HTTPClient>(server.base(), async);
        ResumeAndWait();
        const LocalHttpServer::Seen seen = server.seen().back();
        EXPECT_EQ(seen.method, async ? "GET" : "POST");
        const auto header = seen.headers.find("X-Cardrow-Secret");
        ASSERT_NE(header, seen.headers.end());
        EXPECT_EQ(header->second, secret);
        // Looks for the word as well as the value's place: a parameter named "secret" would fail
        // here whatever it held.
        EXPECT_EQ(seen.target.find("secret"), std::string::npos) << seen.target;
        EXPECT_EQ(seen.body.find("secret"), std::string::npos) << seen.body;
        // Joins address and body because the pairs travel in the address on one transport and in
        // the body on the other.
        EXPECT_NE((seen.target + seen.body).find("action=getUserData&id=42"), std::string::npos);
    }
    for (const auto& line : log->Messages()) {
        // The first 16 characters are enough to look for, so a line that shows a shortened secret
        // is caught too.
        EXPECT_EQ(line.find(secret.substr(0, 16)), std::string::npos) << line;
    }

    // A new id without a secret, or with one that is not 64 hex digits, leaves none to send.
    for (const std::string& given :
         std::vector<std::string>{"", R"(,"secret":"x")", R"(,"secret":")" + std::string(64, 'C') + "\""}) {
        SCOPED_TRACE(given);
        // The text is placed right after the id, so the empty first case gives an answer with no
        // secret. The 64 capital letters are refused as well: only lower-case hex digits are
        // accepted.
        SetAnswer(R"({"action":"registerUser","id":43)" + given + "}");
        // Puts a valid secret back first, so the check below proves that the new id removed it and
        // not that it was missing already.
        Metrics().SetVariable("backend_secret", secret);
        const std::size_t before = JsonDataLines();
        profile->UpdateServerData();
        WaitForAnswers(before + 1);
        EXPECT_EQ(profile->id, 43);
        EXPECT_EQ(Metrics().GetVariable("backend_secret").text, "");
        SetAnswer(R"({"action":"getUserData"})");
        ResumeAndWait();
        // With nothing stored the header is left out altogether, not sent with an empty value.
        EXPECT_EQ(server.seen().back().headers.count("X-Cardrow-Secret"), 0u);
    }

    // A player without one is given one with a report's answer, and sends it from then on.
    const std::string given(64, 'd');
    SetAnswer(R"({"action":"getUserData","id":43,"secret":")" + given + "\"}");
    ResumeAndWait();
    EXPECT_EQ(Metrics().GetVariable("backend_secret").text, given);
    SetAnswer(R"({"action":"getUserData"})");
    ResumeAndWait();
    EXPECT_EQ(server.seen().back().headers.find("X-Cardrow-Secret")->second, given);
    for (const auto& line : log->Messages()) {
        EXPECT_EQ(line.find(given.substr(0, 16)), std::string::npos) << line;
    }
}

// A 403 means the backend knows neither the player nor its secret: said in the log and the settings
// window, and nothing is applied; an accepted report clears it.
TEST_F(ProfileSyncTest, ARefusalIsLoggedAsSuchAndRemembered) {
    // A separate server, because the fixture's own handler sets no error status.
    LocalHttpServer refusing([](const httplib::Request&, httplib::Response& r) {
        r.status = 403;
        r.set_content(R"({"result":0,"data":"{\"error\":\"wrong secret\"}"})", "application/json");
    });
    Start(5, 300, refusing.base());
    ResumeAndWait();
    EXPECT_TRUE(profile->syncRefused);
    EXPECT_TRUE(log->Contains("Backend refused the profile's report"));
    EXPECT_EQ(StoredMoney(), 300);
    G::O->HTTPClient = MakeClient(server.base());
    SetAnswer(R"({"action":"getUserData"})");
    ResumeAndWait();
    EXPECT_FALSE(profile->syncRefused);
}

TEST_F(ProfileSyncTest, AnIdThatIsNotAnIntegerInRangeIsIgnored) {
    SetAnswer(R"({"action":"registerUser","id":null})");
    Start(0, 0);
    WaitForAnswers(1);
    // The number 2147483648 is one above the largest 32-bit integer. Each refused value must leave
    // the id at 0 in both the stored variable and the profile.
    for (const std::string id : {"\"42\"", "4.5", "0", "-3", "2147483648", "[42]"}) {
        SCOPED_TRACE(id);
        SetAnswer(R"({"action":"registerUser","id":)" + id + "}");
        const std::size_t before = JsonDataLines();
        profile->UpdateServerData();
        WaitForAnswers(before + 1);
        EXPECT_EQ(Number("id"), 0.0f);
        EXPECT_EQ(profile->id, 0);
        // The value is logged as JSON, so the string "42" keeps its quotes and can be told from a
        // number.
        EXPECT_TRUE(log->Contains("Backend id ignored, not an integer from 1 to 2147483647: " + id));
    }
}

TEST_F(ProfileSyncTest, FailuresAndAnOfflineGameChangeNothing) {
    RefusingPort nowhere;
    SetAnswer(R"({"action":"getUserData","delivery":{"money":250}})");
    Start(5, 300, nowhere.base());
    ResumeAndWait();
    EXPECT_EQ(StoredMoney(), 300);
    EXPECT_TRUE(log->Contains("jsonData: null"));

    // The backend answers with an error status: nothing is applied either.
    SetAnswer(R"({"action":"getUserData","delivery":{"money":250}})");
    // The body is a valid delivery of 9, so a balance of 309 would show that the error status had
    // been overlooked.
    LocalHttpServer failing([](const httplib::Request&, httplib::Response& r) {
        r.status = 500;
        r.set_content(R"({"result":1,"data":"{\"action\":\"getUserData\",\"delivery\":{\"money\":9}}"})",
                      "application/json");
    });
    G::O->HTTPClient = MakeClient(failing.base());
    ResumeAndWait();
    EXPECT_EQ(StoredMoney(), 300);
}

TEST_F(ProfileSyncTest, WithoutABackendNothingIsSent) {
    Start(0, 300, "");
    engine->SetApplicationPaused(false);
    Metrics().SetVariable("id", 5);
    // With the id now 5, the second resume covers the report of a known player, after the start
    // covered registration.
    profile->UpdateVariables();
    engine->SetApplicationPaused(false);
    Frames(5);
    EXPECT_TRUE(server.seen().empty());
    EXPECT_FALSE(log->Contains("REQUEST"));
    // The client logs this marker for a request that cannot start. Its absence shows that the
    // profile did not even ask for one.
    EXPECT_FALSE(log->Contains("!!!!"));
    // Shows that the resume itself was handled, so the silence above is not for want of a trigger.
    EXPECT_TRUE(log->Contains("UNPAUSED"));
}

TEST_F(ProfileSyncTest, ANumberedDeliveryIsAppliedOnceAndConfirmedInTheNextReport) {
    Start(5, 100);
    SetAnswer(R"({"action":"getUserData","delivery":{"money":250,"number":7}})");
    ResumeAndWait();
    // 100 plus 250. The report that fetched this delivery had nothing to confirm yet, so it
    // carries no confirm field.
    EXPECT_EQ(StoredMoney(), 350);
    EXPECT_EQ(LastBody().find("confirm"), std::string::npos);

    // The same delivery again (its confirmation never arrived): not paid twice, confirmed again.
    ResumeAndWait();
    EXPECT_EQ(StoredMoney(), 350);
    EXPECT_NE(LastBody().find("&version=" + tessel::Application::version() + "&confirm=7"), std::string::npos)
        << LastBody();
    EXPECT_TRUE(log->Contains("Delivery 7 was applied already"));
    // The report confirmed 7 and the answer handed 7 over again: it stays until confirmed once more.
    EXPECT_EQ(profile->AppliedDeliveries(), (std::vector<int64_t>{7}));
    ResumeAndWait();
    EXPECT_EQ(StoredMoney(), 350);
    EXPECT_NE(LastBody().find("confirm=7"), std::string::npos) << LastBody();

    // The backend took the confirmation and hands over the next one.
    SetAnswer(R"({"action":"getUserData","delivery":{"money":-50,"number":9}})");
    // This report still confirms 7; the answer no longer repeats it, so 7 is dropped and 9 takes
    // its place, with 350 minus 50 leaving 300.
    ResumeAndWait();
    EXPECT_EQ(StoredMoney(), 300);
    EXPECT_EQ(profile->AppliedDeliveries(), (std::vector<int64_t>{9}));

    // A lost answer keeps the numbers for the report after it.
    SetAnswer("");
    ResumeAndWait();
    EXPECT_NE(LastBody().find("confirm=9"), std::string::npos);
    EXPECT_EQ(profile->AppliedDeliveries(), (std::vector<int64_t>{9}));

    // The report confirmed 9 and a readable answer came back without it, so the list becomes empty
    // and the next report has nothing to confirm.
    SetAnswer(R"({"action":"getUserData"})");
    ResumeAndWait();
    EXPECT_TRUE(profile->AppliedDeliveries().empty());
    ResumeAndWait();
    EXPECT_EQ(LastBody().find("confirm"), std::string::npos);

    // A delivery with an unusable number is dropped whole, so the 500 is not paid. One with no
    // number at all is still paid, as the first test's cases show.
    for (const std::string number : {"\"11\"", "0", "1.5", "-2"}) {
        SetAnswer(R"({"action":"getUserData","delivery":{"money":500,"number":)" + number + "}}");
        ResumeAndWait();
        EXPECT_EQ(StoredMoney(), 300) << number;
    }
    EXPECT_TRUE(log->Contains("number not a positive integer: \"11\""));
}
