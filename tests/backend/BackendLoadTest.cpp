/*
 * Runs a backend process for each test, on the storage the parameter names, and checks it under
 * many clients at once and under clients that break off. SetUp starts the process and takes its
 * port; Load then drives it through LoadRun and turns errors into test failures. Query reads the
 * storage directly, past the service, so what was stored can be compared with what the clients
 * sent. ExpectServing ends both tests by showing that a new connection still gets an answer. In
 * the second test the extra clients run in threads that share one stop flag and have to be joined
 * before the test returns.
 */
#include <gtest/gtest.h>
#include <libpq-fe.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "engine/sqlite/SQLiteConnection.h"
#include "server/load/LoadRun.h"
#include "server/load/LoopbackConnection.h"
#include "support/BackendProcess.h"

using backend::LoadFigures;
using backend::LoadRun;
using backend::LoadSettings;
using backend::LoopbackConnection;
using testing_support::BackendProcess;
using testing_support::TestStorage;

namespace {

using Rows = std::vector<std::vector<std::string>>;
using namespace std::chrono_literals;

class BackendLoadTest : public ::testing::TestWithParam<std::string> {
protected:
    void SetUp() override {
        if (!storage.available()) {
            GTEST_SKIP() << "no PostgreSQL cluster given in CARDROW_TEST_POSTGRES; ./test starts one";
        }
        // Started here rather than in a constructor, so that a skipped run starts no process:
        // GTEST_SKIP returns from SetUp and service stays null.
        service = std::make_unique<BackendProcess>(std::vector<std::string>{"--db", storage.db()});
        const std::string& base = service->base();
        // std::stoi stops at the first character that is no digit, so whatever follows the port in
        // the base, such as a slash, does no harm.
        port = std::stoi(base.substr(base.rfind(':') + 1));
    }

    // Every row of the query, each column as text, read straight from the storage.
    Rows Query(const std::string& sql) {
        Rows rows;
        if (GetParam() == "sqlite") {
            tessel::SQLiteConnection db(storage.db(), tessel::SQLiteOpenMode::ReadOnly);
            for (const auto& row : db.QueryRows(sql)) {
                rows.emplace_back();
                for (std::size_t i = 0; i < row.Size(); ++i) {
                    rows.back().push_back(row.Text(row.Name(i)));
                }
            }
            return rows;
        }
        // A failed connection needs no branch of its own: PQexec then gives no usable result, the
        // status check below reports it, and both loops see zero rows.
        PGconn* connection = PQconnectdb(storage.db().c_str());
        PGresult* result = PQexec(connection, sql.c_str());
        // EXPECT and not ASSERT, because ASSERT cannot be used in a function that returns a value;
        // it also lets the result and the connection be released after a failure.
        EXPECT_EQ(PQresultStatus(result), PGRES_TUPLES_OK) << sql << ": " << PQresultErrorMessage(result);
        for (int r = 0; r < PQntuples(result); ++r) {
            rows.emplace_back();
            for (int c = 0; c < PQnfields(result); ++c) {
                // The length is passed so that the text is taken by size. An SQL NULL comes out as
                // an empty string, the same as an empty text.
                rows.back().emplace_back(PQgetvalue(result, r, c), PQgetlength(result, r, c));
            }
        }
        PQclear(result);
        PQfinish(connection);
        return rows;
    }

    LoadFigures Load(int clients, int requests) {
        LoadSettings settings;
        settings.port = port;
        settings.clients = clients;
        settings.requests = requests;
        settings.limit = 150s;
        // Returns the figures even when a check fails, for the same reason as Query: callers go
        // on, so threads they have running still get stopped and joined.
        const LoadFigures figures = LoadRun::Run(settings);
        EXPECT_EQ(figures.requests, requests) << "the run's time limit passed";
        EXPECT_EQ(figures.errors, 0);
        for (const auto& fault : figures.faults) {
            ADD_FAILURE() << fault;
        }
        return figures;
    }

    // A registration on a new connection gets its answer, soon.
    void ExpectServing() {
        LoopbackConnection connection(port, 3s);
        ASSERT_TRUE(connection.Open());
        ASSERT_TRUE(connection.Send(LoopbackConnection::Request(
            "POST", "/gateway.php", "action=registerUser&init_version=1", false)));
        const auto answer = connection.Read();
        ASSERT_TRUE(answer);
        EXPECT_EQ(answer->status, 200) << answer->body;
    }

    TestStorage storage{GetParam()};
    std::unique_ptr<BackendProcess> service;
    int port = 0;
};

}  // namespace

TEST_P(BackendLoadTest, ManyClientsGetTheirAnswersAndEveryTextIsStoredAsSent) {
    const LoadFigures figures = Load(16, 2000);

    const Rows count = Query("SELECT COUNT(*) FROM users");
    ASSERT_EQ(count.size(), 1u);
    // As many rows as the clients counted registrations: neither a lost one nor one stored twice
    // would pass.
    EXPECT_EQ(count[0][0], std::to_string(figures.registered));
    EXPECT_EQ(Query("SELECT COUNT(*) FROM deliveries"), (Rows{{"0"}}));
    // One player for each of the 16 clients. The size is asserted first, as the loop below would
    // pass on an empty list.
    ASSERT_EQ(figures.players.size(), 16u);
    for (const auto& player : figures.players) {
        const Rows rows = Query(
            "SELECT money, level, tutorial_last, game_version, username, platform, lang, version FROM users "
            "WHERE id = " +
            std::to_string(player.id));
        const Rows expected = {{std::to_string(player.money), std::to_string(player.level),
                                std::to_string(player.tutorialLast), player.gameVersion, player.username,
                                player.platform, player.lang, player.version}};
        EXPECT_EQ(rows, expected) << "player " << player.id;
    }
    if (GetParam() == "sqlite") {
        EXPECT_EQ(Query("PRAGMA integrity_check"), (Rows{{"ok"}}));
    }
    ExpectServing();
}

TEST_P(BackendLoadTest, ClientsThatVanishMidRequestLeaveTheServiceServing) {
    const std::string form = "action=registerUser&init_version=1";
    const std::string whole = LoopbackConnection::Request("POST", "/gateway.php", form, true);
    // The 4 keeps the blank line that ends the headers, so a body can be put straight after it.
    const std::string headers = whole.substr(0, whole.find("\r\n\r\n") + 4);
    std::string bigHeaders = headers;
    // Cuts everything from Content-Length on, which works only while it is the last header. The
    // new head announces 1000000 bytes, of which the case below sends 65536.
    bigHeaders.replace(bigHeaders.find("Content-Length: "), std::string::npos,
                       "Content-Length: 1000000\r\n\r\n");
    // What a client sends before it goes and how it goes; leave runs only if the connection opened
    // and all of sent went out.
    struct Vanishing {
        const char* name;
        std::string sent;
        std::function<void(LoopbackConnection&)> leave;
    };
    const auto close = [](LoopbackConnection& c) { c.Close(); };
    const auto reset = [](LoopbackConnection& c) { c.Reset(); };
    const std::vector<Vanishing> cases = {
        {"connected, nothing sent", "", close},
        {"half the request line", "POST /gatew", close},
        {"half the headers", headers.substr(0, headers.size() / 2), close},
        {"half the headers, reset", headers.substr(0, headers.size() / 2), reset},
        {"headers without the body", headers, close},
        {"half the body", headers + form.substr(0, form.size() / 2), close},
        {"half the body, reset", headers + form.substr(0, form.size() / 2), reset},
        {"a body larger than allowed", bigHeaders + std::string(64 * 1024, 'a'), close},
        {"whole request, closed before the answer", whole, close},
        {"whole request, reset before the answer", whole, reset},
        {"two requests, closed after the first answer", whole + whole,
         [](LoopbackConnection& c) {
             c.Read();
             c.Close();
         }},
    };

    // Slow clients, far more than a pool of workers, each stuck in its request: a new client is
    // answered while they still hold their connections, not once they have timed out. They come
    // from addresses of their own, each within the service's cap of connections an address.
    std::vector<std::unique_ptr<LoopbackConnection>> held;
    for (int i = 0; i < 200; ++i) {
        held.push_back(
            std::make_unique<LoopbackConnection>(port, 20s, "127.0.0." + std::to_string(2 + i % 5)));
        ASSERT_TRUE(held.back()->Open());
        ASSERT_TRUE(held.back()->Send(cases[static_cast<std::size_t>(i) % 6].sent));
    }
    ExpectServing();
    for (std::size_t i = 0; i < held.size(); ++i) {
        // With a wait of 0 ms this looks at the state as it is now, so the service gets no extra
        // time to close the connection.
        EXPECT_FALSE(held[i]->PeerClosed(0ms)) << "held connection " << i << " (" << cases[i % 6].name
                                               << ") was closed before the new client's answer";
    }

    std::atomic<bool> loading{true};
    std::vector<std::thread> vanishers;
    for (int t = 0; t < 2; ++t) {
        vanishers.emplace_back([&] {
            while (loading) {
                for (const auto& vanishing : cases) {
                    LoopbackConnection connection(port, 20s, "127.0.0.9");
                    // A failed open or send is no test failure here: the service may close first,
                    // for instance on the oversized body.
                    if (connection.Open() && connection.Send(vanishing.sent)) {
                        vanishing.leave(connection);
                    }
                }
            }
        });
    }
    // A slow client that does finish: its request in pieces, then it reads the answer.
    std::thread slow([&] {
        while (loading) {
            LoopbackConnection connection(port, 20s, "127.0.0.10");
            // In a thread, ASSERT leaves only this lambda; the failure is still recorded and the
            // join below still returns.
            ASSERT_TRUE(connection.Open());
            for (std::size_t at = 0; at < whole.size(); at += 16) {
                ASSERT_TRUE(connection.Send(whole.substr(at, 16)));
                std::this_thread::sleep_for(5ms);
            }
            const auto answer = connection.Read();
            ASSERT_TRUE(answer) << "the slow client got no answer";
            EXPECT_EQ(answer->status, 200) << answer->body;
        }
    });

    Load(8, 1000);
    // Must come before the joins, since both kinds of thread loop until it is false. No early
    // return may stand between starting and joining them: destroying a joinable std::thread ends
    // the whole process.
    loading = false;
    for (auto& thread : vanishers) {
        thread.join();
    }
    slow.join();
    ExpectServing();
}

INSTANTIATE_TEST_SUITE_P(Storages, BackendLoadTest, ::testing::Values("sqlite", "postgresql"),
                         [](const auto& info) { return info.param; });
