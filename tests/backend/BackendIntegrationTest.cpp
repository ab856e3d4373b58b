#include <httplib.h>
#include <libpq-fe.h>
#include <nlohmann/json.hpp>

#include <atomic>
#include <chrono>
#include <set>
#include <string>
#include <thread>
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
// backend has done its work, the client gets a 502 without a body), or holds it back a while.
class DroppingProxy {
public:
    explicit DroppingProxy(const std::string& target)
        : server_([this, target](const httplib::Request& request, httplib::Response& response) {
              httplib::Client client(target.substr(0, target.size() - 1));
              httplib::Headers headers;
              for (const auto& [name, value] : request.headers) {
                  if (name == kSecretHeader) {
                      headers.emplace(name, value);
                  }
              }
              auto answer = request.method == "POST" ? client.Post(request.path, headers, request.body,
                                                                   request.get_header_value("Content-Type"))
                                                     : client.Get(request.target, headers);
              if (const auto hold = holdNext_.exchange(0); hold > 0) {
                  holding_ = true;
                  std::this_thread::sleep_for(std::chrono::milliseconds(hold));
                  holding_ = false;
              }
              if (dropNext_.exchange(false) || !answer) {
                  response.status = 502;
                  return;
              }
              response.status = answer->status;
              response.set_content(answer->body, "application/json");
          }) {}

    std::string base() const { return server_.base(); }
    void DropNext() { dropNext_ = true; }
    // The next answer reaches the client that much later.
    void HoldNext(std::chrono::milliseconds hold) { holdNext_ = static_cast<int>(hold.count()); }
    // True while an answer the backend has given is held back.
    bool Holding() const { return holding_; }
    std::vector<LocalHttpServer::Seen> seen() const { return server_.seen(); }

    static constexpr const char* kSecretHeader = "X-Cardrow-Secret";

private:
    std::atomic<bool> dropNext_{false};
    std::atomic<int> holdNext_{0};
    std::atomic<bool> holding_{false};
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

// Every resume sends a report, so a quick return to the foreground on a slow backend leaves an
// early report's answer on the way while later reports are answered and confirmed.
TEST_P(BackendIntegrationTest, AnAnswerThatArrivesAfterLaterOnesPaysNothingAgain) {
    BackendProcess service({"--db", storage.db()});
    DroppingProxy slow(service.base());
    StartGame(service.base());
    WaitForAnswer();
    const int32_t id = profile->id;
    ASSERT_GE(id, 1);

    Deliver(id, 250);
    slow.HoldNext(std::chrono::seconds(3));
    G::O->HTTPClient->host = slow.base();
    engine->SetApplicationPaused(false);
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!slow.Holding() && std::chrono::steady_clock::now() < end) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ASSERT_TRUE(slow.Holding());

    ResumeVia(service.base());  // pays the delivery
    EXPECT_EQ(StoredMoney(), 250);
    ResumeVia(service.base());  // confirms it; its answer has no delivery
    EXPECT_EQ(StoredMoney(), 250);
    WaitForAnswer();  // the held answer, with the delivery in it
    EXPECT_EQ(StoredMoney(), 250);
    EXPECT_EQ(profile->money, 250);
    ResumeVia(service.base());
    EXPECT_EQ(StoredMoney(), 250);

    // The next delivery still arrives.
    Deliver(id, 40);
    ResumeVia(service.base());
    EXPECT_EQ(StoredMoney(), 290);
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

// Reports for ids no registration gave, the highest and many just ahead of the sequence, store
// nothing and leave the sequence where it was: registrations go on from 1.
TEST_P(BackendStorageTest, AReportForAnIdNeverGivenIsRefusedAndTakesNoId) {
    BackendProcess service({"--db", storage.db()});
    httplib::Client client(service.base().substr(0, service.base().size() - 1));
    const auto report = [](int64_t id) {
        return "action=getUserData&id=" + std::to_string(id) +
               "&money=5&level=1&tutorial_last=0&game_version=1&username=Old&platform=Android&lang=Russian"
               "&version=1";
    };
    std::vector<int64_t> ids = {2147483647};
    for (int64_t id = 1; id <= 150; ++id) {
        ids.push_back(id);
    }
    for (const int64_t id : ids) {
        const auto result = client.Post("/gateway.php", report(id), "application/x-www-form-urlencoded");
        ASSERT_TRUE(result);
        EXPECT_EQ(result->status, 403) << id;
    }
    for (int32_t expected = 1; expected <= 3; ++expected) {
        const auto answer = Inner(client.Post("/gateway.php", "action=registerUser&init_version=1",
                                              "application/x-www-form-urlencoded"));
        EXPECT_EQ(answer.value("id", 0), expected) << answer.dump();
    }
    const auto delivered =
        BackendProcess::Run({"deliver", "--id", "4", "--money", "15", "--db", storage.db()});
    EXPECT_NE(delivered.exitCode, 0) << "no such player";
}

// One copy's connections are a small pool with time limits: a row locked elsewhere holds only the
// report that needs it, and that one not for long.
TEST_P(BackendStorageTest, ALockedRowHoldsOnlyTheRequestThatNeedsIt) {
    if (GetParam() != "postgresql") {
        GTEST_SKIP() << "SQLite has one writer at a time";
    }
    BackendProcess service({"--db", storage.db()});
    const std::string base = service.base().substr(0, service.base().size() - 1);
    httplib::Client client(base);
    const auto first = Inner(client.Post("/gateway.php", "action=registerUser&init_version=1",
                                         "application/x-www-form-urlencoded"));
    ASSERT_TRUE(first.contains("secret"));
    const std::string report =
        "action=getUserData&id=1&money=5&level=1&tutorial_last=0&game_version=1&username=A&platform=P&lang=L"
        "&version=1&secret=" +
        first["secret"].get<std::string>();

    PGconn* locker = PQconnectdb(storage.db().c_str());
    ASSERT_EQ(PQstatus(locker), CONNECTION_OK);
    PQclear(PQexec(locker, "BEGIN"));
    PGresult* locked = PQexec(locker, "SELECT * FROM users WHERE id = 1 FOR UPDATE");
    ASSERT_EQ(PQresultStatus(locked), PGRES_TUPLES_OK);
    PQclear(locked);

    std::atomic<int> blockedStatus{0};
    std::thread blocked([&] {
        httplib::Client waiting(base);
        waiting.set_read_timeout(20, 0);
        const auto result = waiting.Post("/gateway.php", report, "application/x-www-form-urlencoded");
        blockedStatus = result ? result->status : -1;
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    httplib::Client other(base);
    other.set_read_timeout(1, 0);
    for (int i = 0; i < 3; ++i) {
        const auto registered = other.Post("/gateway.php", "action=registerUser&init_version=1",
                                           "application/x-www-form-urlencoded");
        ASSERT_TRUE(registered) << "a registration waited for the locked row";
        EXPECT_EQ(registered->status, 200);
    }
    blocked.join();
    EXPECT_EQ(blockedStatus, 500) << "the locked report gives up with a storage failure";
    PQclear(PQexec(locker, "ROLLBACK"));
    PQfinish(locker);
    const auto after = client.Post("/gateway.php", report, "application/x-www-form-urlencoded");
    ASSERT_TRUE(after);
    EXPECT_EQ(after->status, 200);
}

INSTANTIATE_TEST_SUITE_P(Storages, BackendStorageTest, ::testing::Values("sqlite", "postgresql"),
                         [](const auto& info) { return info.param; });
