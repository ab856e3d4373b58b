/*
 * Plays the real game client against running backend processes and checks that delivered money is
 * credited exactly once, on SQLite and on PostgreSQL. The game's HTTPClient is pointed at a
 * backend, or at a proxy that can lose one answer, and resuming the application makes it send a
 * report. Progress is read from the log: WaitForAnswer expects exactly one more jsonData line per
 * request. The storage tests leave the game out and post forms straight to the service.
 */
#include <httplib.h>
#include <nlohmann/json.hpp>

#include <atomic>
#include <set>
#include <string>
#include <vector>

#include "backend/HTTPClient.h"
#include "frame/Settings.h"
#include "profile/ProfileFixture.h"
#include "support/BackendProcess.h"
#include "support/LocalHttpServer.h"

using testing_support::BackendProcess;
using testing_support::LocalHttpServer;
using testing_support::TestStorage;

namespace {

// Passes requests on to a backend; when told to, drops the next answer on the way back (the
// backend has done its work, the client gets a 502 without a body).
class DroppingProxy {
public:
    // The last character of target is cut off because httplib::Client wants just scheme, host and
    // port.
    explicit DroppingProxy(const std::string& target)
        : server_([this, target](const httplib::Request& request, httplib::Response& response) {
              httplib::Client client(target.substr(0, target.size() - 1));
              auto answer = request.method == "POST" ? client.Post(request.path, request.body,
                                                                   request.get_header_value("Content-Type"))
                                                     : client.Get(request.target);
              // The flag is tested after the backend has answered, so its work is done when the
              // client sees the 502. exchange reads and clears in one step, which limits a
              // DropNext to one request, and it stands first so that it is cleared even if the
              // backend gave no answer.
              if (dropNext_.exchange(false) || !answer) {
                  response.status = 502;
                  return;
              }
              response.status = answer->status;
              response.set_content(answer->body, "application/json");
          }) {}

    std::string base() const { return server_.base(); }
    void DropNext() { dropNext_ = true; }
    std::vector<LocalHttpServer::Seen> seen() const { return server_.seen(); }

private:
    // Must stay above server_: members are built in order and destroyed in reverse, so the flag
    // exists for as long as the handler can read it.
    std::atomic<bool> dropNext_{false};
    LocalHttpServer server_;
};

class BackendIntegrationTest : public profile_test::ProfileFixture,
                               public ::testing::WithParamInterface<std::string> {
protected:
    void SetUp() override {
        if (!storage.available()) {
            GTEST_SKIP() << "no PostgreSQL cluster given in CARDROW_TEST_POSTGRES; ./test starts one";
        }
    }

    void StartGame(const std::string& host) {
        Build();
        G::O->Settings = G::O->gameObject().AddComponent<Settings>();
        G::O->HTTPClient = tessel::Object::Create("HTTPClient").AddComponent<HTTPClient>(host, false);
        Frames(1);
    }
    // Runs frames until the next answer has been applied.
    void WaitForAnswer() {
        // The whole log is counted, so the target is a running total: the third wait needs three
        // lines. A dropped answer has to produce its line too, since the test waits after it as
        // well. The equality below fails on too few lines after 20 seconds and also on too many.
        const std::size_t lines = ++answers;
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (JsonDataLines() < lines && std::chrono::steady_clock::now() < end) {
            Frames(1);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        ASSERT_EQ(JsonDataLines(), lines);
    }
    // The host has to change before the resume, because resuming is what sends the report.
    void ResumeVia(const std::string& host) {
        G::O->HTTPClient->host = host;
        engine->SetApplicationPaused(false);
        WaitForAnswer();
    }
    std::size_t JsonDataLines() const {
        std::size_t n = 0;
        for (const auto& line : log->Messages()) {
            n += line.rfind("jsonData: ", 0) == 0 ? 1 : 0;
        }
        return n;
    }
    // Writes the delivery with a separate run of the backend program, so the running services
    // learn of it through the shared storage.
    void Deliver(int32_t id, int32_t money) {
        const auto run = BackendProcess::Run(
            {"deliver", "--id", std::to_string(id), "--money", std::to_string(money), "--db", storage.db()});
        ASSERT_EQ(run.exitCode, 0);
    }
    int32_t StoredMoney() { return static_cast<int32_t>(Number("money")); }

    TestStorage storage{GetParam()};
    std::size_t answers = 0;
};

}  // namespace

TEST_P(BackendIntegrationTest, DeliveredMoneyArrivesExactlyOnceThroughLostAnswersAndTwoCopies) {
    BackendProcess first({"--db", storage.db()});
    BackendProcess second({"--db", storage.db()});
    DroppingProxy toFirst(first.base());

    // A fresh player registers at the first start.
    StartGame(toFirst.base());
    WaitForAnswer();
    const int32_t id = profile->id;
    ASSERT_GE(id, 1);
    EXPECT_EQ(Number("id"), static_cast<float>(id));
    EXPECT_EQ(StoredMoney(), 0);

    // The first answer with the money is lost on the way; the money comes with the next one, once.
    Deliver(id, 250);
    // The backend hands out the 250 but the client gets a 502, so it has nothing to confirm and
    // its money stays 0. The next report brings the 250 again, the one after it carries the
    // confirmation, and once that is answered the fourth has none to send.
    toFirst.DropNext();
    ResumeVia(toFirst.base());
    EXPECT_EQ(StoredMoney(), 0);
    ResumeVia(toFirst.base());
    EXPECT_EQ(StoredMoney(), 250);
    ResumeVia(toFirst.base());
    EXPECT_EQ(StoredMoney(), 250);
    EXPECT_NE(toFirst.seen().back().body.find("&confirm="), std::string::npos);
    ResumeVia(toFirst.base());
    EXPECT_EQ(toFirst.seen().back().body.find("&confirm="), std::string::npos);

    // Two copies on one storage: whichever answers, the delivery is paid once.
    Deliver(id, 40);
    toFirst.DropNext();
    ResumeVia(toFirst.base());
    EXPECT_EQ(StoredMoney(), 250);
    // The first copy's answer was lost, so the 40 is still unconfirmed in the shared storage and
    // the second copy hands it out: 250 + 40 = 290.
    ResumeVia(second.base());
    EXPECT_EQ(StoredMoney(), 290);
    toFirst.DropNext();
    ResumeVia(toFirst.base());  // carries the confirmation; its answer is lost
    ResumeVia(second.base());
    ResumeVia(toFirst.base());
    EXPECT_EQ(StoredMoney(), 290);
    EXPECT_EQ(profile->money, 290);
    EXPECT_TRUE(profile->AppliedDeliveries().empty());

    // More than the player owns: 290 - 300 would be -10, but the stored money stops at 0. The next
    // resume must not change the balance again.
    Deliver(id, -300);
    ResumeVia(second.base());
    EXPECT_EQ(StoredMoney(), 0);
    ResumeVia(first.base());
    EXPECT_EQ(StoredMoney(), 0);

    // The copies share one sequence of ids.

    httplib::Client other(second.base().substr(0, second.base().size() - 1));
    auto registered =
        other.Post("/gateway.php", "action=registerUser&init_version=9", "application/x-www-form-urlencoded");
    ASSERT_TRUE(registered);
    const auto inner =
        nlohmann::json::parse(nlohmann::json::parse(registered->body)["data"].get<std::string>());
    EXPECT_GT(inner["id"].get<int32_t>(), id);
    // The client's kept-alive connections close with the engine, so the services stop at once.
    engine.reset();
}

INSTANTIATE_TEST_SUITE_P(Storages, BackendIntegrationTest, ::testing::Values("sqlite", "postgresql"),
                         [](const auto& info) { return info.param; });

namespace {

class BackendStorageTest : public ::testing::TestWithParam<std::string> {
protected:
    void SetUp() override {
        if (!storage.available()) {
            GTEST_SKIP() << "no PostgreSQL cluster given in CARDROW_TEST_POSTGRES; ./test starts one";
        }
    }
    TestStorage storage{GetParam()};
};

// A failed request yields a null value, so looking up id in it gives null and the comparison fails
// without an exception.
nlohmann::json Inner(const httplib::Result& result) {
    if (!result || result->status != 200) {
        return {};
    }
    return nlohmann::json::parse(nlohmann::json::parse(result->body)["data"].get<std::string>());
}

}  // namespace

// A player whose id came from an earlier installation reports before anyone registers; new
// players never get that id.
TEST_P(BackendStorageTest, APlayerReportedUnderAnUnknownIdIsKeptAndNewIdsPassIt) {
    BackendProcess service({"--db", storage.db()});
    httplib::Client client(service.base().substr(0, service.base().size() - 1));
    const std::string report =
        "action=getUserData&id=2&money=5&level=1&tutorial_last=0&game_version=1&username=Old&platform=Android"
        "&lang=Russian&version=1";
    EXPECT_EQ(Inner(client.Post("/gateway.php", report, "application/x-www-form-urlencoded"))["id"], 2);
    std::set<int32_t> ids = {2};
    // Plain counting from 1 would reach the taken id 2 at the second registration, so three rounds
    // go past the collision. insert reports false for an id already in the set.
    for (int i = 0; i < 3; ++i) {
        const auto answer = Inner(client.Post("/gateway.php", "action=registerUser&init_version=1",
                                              "application/x-www-form-urlencoded"));
        ASSERT_TRUE(answer.contains("id")) << answer.dump();
        EXPECT_TRUE(ids.insert(answer["id"].get<int32_t>()).second) << answer.dump();
    }
    const auto delivered =
        BackendProcess::Run({"deliver", "--id", "2", "--money", "15", "--db", storage.db()});
    ASSERT_EQ(delivered.exitCode, 0);
    const auto answer = Inner(client.Post("/gateway.php", report, "application/x-www-form-urlencoded"));
    EXPECT_EQ(answer["delivery"]["money"], 15);
}

INSTANTIATE_TEST_SUITE_P(Storages, BackendStorageTest, ::testing::Values("sqlite", "postgresql"),
                         [](const auto& info) { return info.param; });
