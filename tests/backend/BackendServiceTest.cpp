/*
 * Starts a backend process and checks its answers, its refusals and what it leaves in the SQLite
 * file. The fixture gives each test a fresh storage with a service on it; RegisterFirst has to run
 * before the report member is used, since it adds the secret the service gave out. Tests of
 * refusals take a Snapshot of the tables first and compare it afterwards, so a refusal that wrote
 * something would show. Tests that need other options or an older file start a process of their
 * own. Where timing, partial requests or the source address matter, LoopbackConnection takes the
 * place of the HTTP client.
 */
#include <gtest/gtest.h>
#include <httplib.h>
#include <nlohmann/json.hpp>

#include <atomic>
#include <cctype>
#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "engine/sqlite/SQLiteConnection.h"
#include "server/load/LoopbackConnection.h"
#include "support/BackendProcess.h"

using testing_support::BackendProcess;
using testing_support::TestStorage;

namespace {

// A report for player 1 without its secret.
const std::string kReportFields =
    "action=getUserData&id=1&money=10&level=2&tutorial_last=0&game_version=1.0.0%2Fru&username=Ann"
    "&platform=Tessel+Player&lang=English&version=1.0.0";

class BackendServiceTest : public ::testing::Test {
protected:
    // The last character of the base is cut off because httplib::Client takes scheme, host and
    // port without a path; the request paths bring their own leading slash.
    BackendServiceTest()
        : service({"--db", storage.db()}), client(service.base().substr(0, service.base().size() - 1)) {}

    // Registers player 1 and makes report a report that carries its secret.
    nlohmann::json RegisterFirst() {
        // Has to be the first registration on the storage, because kReportFields names id 1.
        const nlohmann::json answer = Inner(Post("action=registerUser&init_version=1.0.0"));
        // The secret goes last, which later code relies on when it cuts it off again at the last
        // '&'.
        report = kReportFields + "&secret=" + answer.value("secret", "");
        return answer;
    }
    // The body goes out as given, with no escaping added, so tests can send broken escapes and
    // repeated fields.
    httplib::Result Post(const std::string& body) {
        return client.Post("/gateway.php", body, "application/x-www-form-urlencoded");
    }
    // The answer document inside the envelope of a 200 answer.
    nlohmann::json Inner(const httplib::Result& result) {
        // EXPECT with a return of its own, as ASSERT cannot be used in a function that returns a
        // value. Without an answer the result is a JSON null.
        EXPECT_TRUE(result);
        if (!result) {
            return {};
        }
        EXPECT_EQ(result->status, 200) << result->body;
        const auto envelope = nlohmann::json::parse(result->body);
        EXPECT_EQ(envelope["result"], 1);
        // The data field is a string that itself holds JSON, so it is parsed a second time:
        // {"result":1,"data":"{\"id\":1}"} gives {"id":1}.
        return nlohmann::json::parse(envelope["data"].get<std::string>());
    }
    // Every stored row of both tables, as text.
    std::string Snapshot() {
        // Opened anew for each call, so it sees what is committed at that moment, also while the
        // service runs.
        tessel::SQLiteConnection db(storage.db(), tessel::SQLiteOpenMode::ReadOnly);
        std::string text;
        for (const char* table : {"users", "deliveries"}) {
            // The fixed order makes the texts of two snapshots comparable; without it equal rows
            // could come in another order.
            for (const auto& row : db.QueryRows(std::string("SELECT * FROM ") + table + " ORDER BY 1")) {
                for (std::size_t i = 0; i < row.Size(); ++i) {
                    // The separator keeps neighbouring values apart: "1" and "23" give 1|23|,
                    // while "12" and "3" give 12|3|.
                    text += row.Text(row.Name(i)) + "|";
                }
                text += "\n";
            }
        }
        return text;
    }

    TestStorage storage{"sqlite"};
    BackendProcess service;
    httplib::Client client;
    std::string report;
};

}  // namespace

TEST_F(BackendServiceTest, RegistersReportsAndHandsOverTheOldestPendingDelivery) {
    const nlohmann::json registered = RegisterFirst();
    EXPECT_EQ(registered["action"], "registerUser");
    EXPECT_EQ(registered["id"], 1);
    const nlohmann::json second = Inner(client.Get("/gateway.php?action=registerUser&init_version=1.0.0"));
    EXPECT_EQ(second["id"], 2);
    for (const auto& answer : {registered, second}) {
        // Action, id and secret, and nothing else.
        EXPECT_EQ(answer.size(), 3u);
        ASSERT_TRUE(answer["secret"].is_string());
        const std::string secret = answer["secret"];
        EXPECT_EQ(secret.size(), 64u);
        EXPECT_EQ(secret.find_first_not_of("0123456789abcdef"), std::string::npos) << secret;
    }
    EXPECT_NE(registered["secret"], second["secret"]);
    // The whole document is compared, so this also shows that a report with the right secret gets
    // neither a secret nor a delivery back.
    EXPECT_EQ(Inner(Post(report)), (nlohmann::json{{"action", "getUserData"}, {"id", 1}}));

    // The command prints the number of the new delivery, which is the number the game later
    // confirms.
    ASSERT_EQ(BackendProcess::Run({"deliver", "--id", "1", "--money", "250", "--db", storage.db()}).output,
              "1\n");
    ASSERT_EQ(BackendProcess::Run({"deliver", "--id", "1", "--money", "-5", "--db", storage.db()}).output,
              "2\n");
    const nlohmann::json first = {{"money", 250}, {"number", 1}};
    // The hand-over step by step: two reports without a confirmation both get number 1; confirm=1
    // retires it and the same answer brings number 2; confirm=2,1 retires that one, and naming 1 a
    // second time is no error.
    EXPECT_EQ(Inner(Post(report))["delivery"], first);
    EXPECT_EQ(Inner(Post(report))["delivery"], first) << "kept until confirmed";
    EXPECT_EQ(Inner(Post(report + "&confirm=1"))["delivery"], (nlohmann::json{{"money", -5}, {"number", 2}}));
    EXPECT_FALSE(Inner(Post(report + "&confirm=2,1")).contains("delivery"));

    tessel::SQLiteConnection db(storage.db(), tessel::SQLiteOpenMode::ReadOnly);
    const auto users = db.QueryRows("SELECT username, money, level, platform FROM users WHERE id = 1");
    ASSERT_EQ(users.size(), 1u);
    EXPECT_EQ(users[0].Text("username"), "Ann");
    // Still the 10 the report gave, although 250 and -5 were handed over: the service stores what
    // the game reports and does not add deliveries itself.
    EXPECT_EQ(users[0].Integer("money"), 10);
    EXPECT_EQ(users[0].Text("platform"), "Tessel Player");
    // In this journal mode readers do not block the writer, so the tests can read the file next to
    // a running service.
    EXPECT_EQ(db.QueryRows("PRAGMA journal_mode")[0].Text("journal_mode"), "wal");
}

TEST_F(BackendServiceTest, ABadRequestIsRefusedWith400AndChangesNothing) {
    RegisterFirst();
    // A good report and a pending delivery come first, so that the snapshot holds values and a
    // delivery that a bad request could overwrite or confirm.
    Inner(Post(report));
    BackendProcess::Run({"deliver", "--id", "1", "--money", "250", "--db", storage.db()});
    const std::string before = Snapshot();

    const std::string longName(65, 'a');
    // The entries built on report carry the right secret, so their refusal comes from the bad
    // field; a wrong or absent secret would give 403, not 400.
    std::vector<std::string> bad = {
        "",
        "action=deleteEverything",
        "id=1",
        "action=registerUser",
        "action=registerUser&init_version=",
        "action=registerUser&init_version=1&extra=1",
        "action=registerUser&init_version=1&init_version=2",
        "action=registerUser&init_version=" + longName,
        "action=registerUser&init_version=a%00b",
        "action=registerUser&init_version=%FF%FE",
        "action=registerUser&init_version=%C0%AF",        // an overlong form
        "action=registerUser&init_version=%ED%A0%80",     // a surrogate
        "action=registerUser&init_version=%F4%90%80%80",  // past U+10FFFF
        "action=getUserData&id=1",
        report + "&confirm=1&confirm=2",
        report + "&confirm=",
        report + "&confirm=1,,2",
        report + "&confirm=-1",
        report + "&confirm=1;DROP TABLE users",
        report + "&unknown=1",
        report + "&us%CDrname=1",  // a name that is not UTF-8, quoted in the refusal
        report + "&username=" + longName,
    };
    // Each of the report's numbers in turn made wrong.
    for (const std::string key : {"id", "money", "level", "tutorial_last"}) {
        // The two long numbers lie one above and one below the range of a signed 32-bit integer;
        // %201 decodes to a space followed by 1.
        for (const std::string value : {"", "x", "1.5", "+1", "%201", "2147483648", "-2147483649", "0x10"}) {
            std::string body = report;
            // Finds where the value begins: the added 2 counts the '&' and the '='. For id, "&id="
            // found at p puts the value at p + 4. The leading '&' keeps a key from matching the
            // end of a longer name.
            const auto at = body.find("&" + key + "=") + key.size() + 2;
            // Replaces up to the next '&', which exists for these four keys because other fields
            // follow each of them.
            body.replace(at, body.find('&', at) - at, value);
            bad.push_back(body);
        }
    }
    // Zero is a well-formed number but no player's id, and it is refused as a bad request before
    // the absent secret matters.
    bad.push_back(
        "action=getUserData&id=0&money=10&level=2&tutorial_last=0&game_version=1&username=A&platform=P"
        "&lang=English&version=1");
    for (const std::string& body : bad) {
        // The same fields go once in the query and once in the body, as the route takes both.
        for (bool viaGet : {false, true}) {
            auto result = viaGet ? client.Get("/gateway.php?" + body) : Post(body);
            ASSERT_TRUE(result) << body;
            EXPECT_EQ(result->status, 400) << body << (viaGet ? " (GET)" : " (POST)");
            const auto envelope = nlohmann::json::parse(result->body);
            // A refusal uses the same envelope as a success, with result 0 and an error in the
            // inner document.
            EXPECT_EQ(envelope["result"], 0) << body;
            EXPECT_TRUE(nlohmann::json::parse(envelope["data"].get<std::string>()).contains("error")) << body;
        }
    }
    // The route is its path exactly.
    for (const std::string path : {"/other.php", "/gatewayXphp", "/gateway.php/", "/gateway.phpx",
                                   "//gateway.php", "/x/gateway.php", "/gateway.PHP"}) {
        const auto result = client.Get(path + "?action=registerUser&init_version=1");
        ASSERT_TRUE(result) << path;
        EXPECT_EQ(result->status, 404) << path;
    }
    // Compared once after all requests, so it covers both the bad fields and the wrong paths.
    EXPECT_EQ(Snapshot(), before);
}

TEST_F(BackendServiceTest, AReportWithoutThePlayersSecretIsRefusedAndHandsNothingOver) {
    const std::string secret = RegisterFirst()["secret"];
    const std::string other = Inner(Post("action=registerUser&init_version=1.0.0"))["secret"];
    BackendProcess::Run({"deliver", "--id", "1", "--money", "250", "--db", storage.db()});
    const std::string before = Snapshot();
    std::string upper = secret;
    // The same digits in upper case; the table below expects these to be refused as malformed, not
    // accepted as equal.
    for (char& c : upper) {
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    }
    // A secret that is absent or well formed but not this player's gives 403; one with the wrong
    // form gives 400. The entry with %00 decodes to 62 + 2 = 64 characters, so its length is right
    // and only the zero byte is wrong.
    const struct {
        std::string secretPart;
        int status;
    } refused[] = {
        {"", 403},
        {"&secret=" + other, 403},
        {"&secret=" + std::string(64, '0'), 403},
        {"&secret=" + secret.substr(0, 63), 400},
        {"&secret=" + secret + "0", 400},
        {"&secret=", 400},
        {"&secret=" + upper, 400},
        {"&secret=" + secret.substr(0, 62) + "%00a", 400},
        {"&secret=" + secret + "&secret=" + other, 400},
    };
    for (const auto& [secretPart, status] : refused) {
        const auto result = Post(kReportFields + secretPart);
        ASSERT_TRUE(result) << secretPart;
        EXPECT_EQ(result->status, status) << secretPart;
        EXPECT_EQ(nlohmann::json::parse(result->body)["result"], 0) << secretPart;
    }
    EXPECT_EQ(Snapshot(), before);
    // The refused reports have not used up the delivery: the player's own secret still gets it.
    EXPECT_EQ(Inner(Post(report))["delivery"]["money"], 250);

    // The game sends the secret in a header; the parameter is for games from before.
    const auto withHeader = [&](const std::string& fields, const std::string& given) {
        return client.Post("/gateway.php", {{"X-Cardrow-Secret", given}}, fields,
                           "application/x-www-form-urlencoded");
    };
    // Handed over again because no report so far has confirmed it.
    EXPECT_EQ(Inner(withHeader(kReportFields, secret))["delivery"]["money"], 250);
    EXPECT_EQ(withHeader(kReportFields, other)->status, 403);
    EXPECT_EQ(withHeader(kReportFields, "x")->status, 400);
    EXPECT_EQ(withHeader(kReportFields + "&secret=" + secret, secret)->status, 400) << "given twice";
}

// Players from before secrets have none: the first report gets one, and every later one needs it.
TEST_F(BackendServiceTest, APlayerWithoutASecretGetsOneWithItsFirstReportAndNeedsItFromThenOn) {
    // Leaves the first secret in report, where it serves further down as one that is no longer
    // valid.
    RegisterFirst();
    {
        // The block closes this connection before the service is asked to write again. Clearing
        // the stored hash turns player 1 into one without a secret.
        tessel::SQLiteConnection db(storage.db(), tessel::SQLiteOpenMode::ReadWrite);
        db.Execute("UPDATE users SET secret_hash = '' WHERE id = 1");
    }
    BackendProcess::Run({"deliver", "--id", "1", "--money", "250", "--db", storage.db()});
    const nlohmann::json first = Inner(Post(kReportFields));
    ASSERT_TRUE(first["secret"].is_string()) << first.dump();
    const std::string given = first["secret"];
    EXPECT_EQ(given.size(), 64u);
    // The last '&' of report starts "&secret=" with the first secret, so this shows that the new
    // one was made afresh.
    EXPECT_NE("&secret=" + given, report.substr(report.rfind('&')));
    EXPECT_EQ(first["delivery"]["money"], 250);

    const std::string before = Snapshot();
    // Both no secret and the first secret are refused from now on.
    for (const std::string& wrong : {std::string(), report.substr(report.rfind('&'))}) {
        const auto result = Post(kReportFields + wrong);
        ASSERT_TRUE(result);
        EXPECT_EQ(result->status, 403) << wrong;
    }
    EXPECT_EQ(Snapshot(), before);
    const nlohmann::json next = Inner(client.Post("/gateway.php", {{"X-Cardrow-Secret", given}},
                                                  kReportFields, "application/x-www-form-urlencoded"));
    // The secret is given out once only; later answers do not repeat it. The delivery does come
    // again, as it was not confirmed.
    EXPECT_FALSE(next.contains("secret")) << next.dump();
    EXPECT_EQ(next["delivery"]["money"], 250);
}

TEST_F(BackendServiceTest, DeliverRefusesWhatIsNotAPlayerOrAnAmount) {
    // Creates player 1, so that id 2 below is a valid number without a player, and the cases with
    // id 1 fail on the amount or the options.
    Inner(Post("action=registerUser&init_version=1.0.0"));
    const std::string before = Snapshot();
    const std::vector<std::vector<std::string>> refused = {
        {"--id", "2", "--money", "5"},
        {"--id", "0", "--money", "5"},
        {"--id", "x", "--money", "5"},
        {"--id", "1", "--money", "0"},
        {"--id", "1", "--money", "1.5"},
        {"--id", "1", "--money", "2147483648"},
        {"--id", "1"},
        {"--id", "1", "--money", "5", "--port", "1"},
        {"--id", "1; rm -rf /", "--money", "5"},
    };
    // A copy, because the command and the storage are added to it. With "deliver" in front,
    // args[1] and args[2] are "--id" and its value.
    for (auto args : refused) {
        args.insert(args.begin(), "deliver");
        args.insert(args.end(), {"--db", storage.db()});
        EXPECT_NE(BackendProcess::Run(args).exitCode, 0) << args[1] << " " << args[2];
    }
    EXPECT_EQ(Snapshot(), before);
}

// A file from before players had secrets: its players keep reporting without one, new ones get one.
TEST(BackendServiceFileTest, AFileFromBeforeSecretsGetsTheColumnAndItsPlayersGetOneWithTheirFirstReport) {
    TestStorage storage("sqlite");
    {
        // The table has to exist before the service starts, and the block closes the connection so
        // that the service finds the file free.
        tessel::SQLiteConnection db(storage.db(), tessel::SQLiteOpenMode::ReadWriteCreate);
        db.Execute(
            "CREATE TABLE users (id INTEGER PRIMARY KEY AUTOINCREMENT, init_version TEXT NOT NULL DEFAULT "
            "'', "
            "money INTEGER NOT NULL DEFAULT 0, level INTEGER NOT NULL DEFAULT 0, tutorial_last INTEGER NOT "
            "NULL "
            "DEFAULT 0, game_version TEXT NOT NULL DEFAULT '', username TEXT NOT NULL DEFAULT '', platform "
            "TEXT "
            "NOT NULL DEFAULT '', lang TEXT NOT NULL DEFAULT '', version TEXT NOT NULL DEFAULT '', "
            "registered "
            "INTEGER NOT NULL, reported INTEGER)");
        // The explicit id also moves the AUTOINCREMENT sequence to 1, so the next registration
        // must get 2, as checked below.
        db.Execute("INSERT INTO users (id, init_version, registered) VALUES (1, '0.9', 0)");
    }
    BackendProcess service({"--db", storage.db()});
    httplib::Client client(service.base().substr(0, service.base().size() - 1));
    const auto reported = client.Post("/gateway.php", kReportFields, "application/x-www-form-urlencoded");
    ASSERT_TRUE(reported);
    EXPECT_EQ(reported->status, 200) << reported->body;
    EXPECT_NE(reported->body.find("secret"), std::string::npos) << reported->body;
    // The same report again, now refused: the answer before it gave the player a secret.
    EXPECT_EQ(client.Post("/gateway.php", kReportFields, "application/x-www-form-urlencoded")->status, 403);
    const auto registered = client.Post("/gateway.php", "action=registerUser&init_version=1",
                                        "application/x-www-form-urlencoded");
    ASSERT_TRUE(registered);
    const auto inner =
        nlohmann::json::parse(nlohmann::json::parse(registered->body)["data"].get<std::string>());
    EXPECT_EQ(inner["id"], 2);
    const std::string withoutSecret =
        "action=getUserData&id=2&money=1&level=1&tutorial_last=0&game_version=1&username=A&platform=P&lang=L"
        "&version=1";
    // Player 2 got its secret on registration, so unlike player 1 it has no first report without
    // one.
    EXPECT_EQ(client.Post("/gateway.php", withoutSecret, "application/x-www-form-urlencoded")->status, 403);
}

namespace {

using backend::LoopbackConnection;
using namespace std::chrono_literals;

// std::stoi reads the digits after the last colon and ignores what follows them.
int PortOf(const BackendProcess& service) {
    const std::string& base = service.base();
    return std::stoi(base.substr(base.rfind(':') + 1));
}

const std::string kRegistration =
    LoopbackConnection::Request("GET", "/gateway.php", "action=registerUser&init_version=1", true);

// A registration from its own address is answered at once.
void ExpectServing(int port, const std::string& source = "127.0.0.1") {
    // The limit of 2 s is what makes "at once" a check: a service stuck behind slow clients would
    // give no answer in time.
    LoopbackConnection connection(port, 2s, source);
    // ASSERT leaves only this helper; the calling test goes on with the failure recorded.
    ASSERT_TRUE(connection.Open());
    ASSERT_TRUE(connection.Send(kRegistration));
    const auto answer = connection.Read();
    ASSERT_TRUE(answer) << "no answer from " << source;
    EXPECT_EQ(answer->status, 200) << answer->body;
}

}  // namespace

TEST_F(BackendServiceTest, AHeadOverItsCapsIsRefusedAndItsConnectionClosed) {
    const int port = PortOf(service);
    std::string manyLines = "GET /gateway.php?action=registerUser&init_version=1 HTTP/1.1\r\n";
    // These lines come to about 3 KB, a third of the single long line below, so it is their number
    // that gets the head refused and not its size.
    for (int i = 0; i < 200; ++i) {
        manyLines += "X-Line-" + std::to_string(i) + ": 1\r\n";
    }
    // The last case lacks the blank line that ends a head, so the refusal has to come while the
    // head is still being read.
    const struct {
        const char* name;
        std::string head;
    } cases[] = {
        {"one line of 9 KB", "GET /gateway.php HTTP/1.1\r\nX-Long: " + std::string(9000, 'a') + "\r\n\r\n"},
        {"a request line of 9 KB", "GET /gateway.php?" + std::string(9000, 'a') + " HTTP/1.1\r\n\r\n"},
        {"200 short lines", manyLines + "\r\n"},
        {"200 short lines, no end yet", manyLines},
    };
    for (const auto& c : cases) {
        LoopbackConnection connection(port, 5s);
        ASSERT_TRUE(connection.Open());
        // The result is not checked, since the service may refuse and close before everything is
        // sent.
        connection.Send(c.head);
        const auto answer = connection.Read();
        ASSERT_TRUE(answer) << c.name;
        EXPECT_EQ(answer->status, 431) << c.name;
        EXPECT_TRUE(connection.PeerClosed(2s)) << c.name;
    }

    // Header lines of 8 KB without end: the connection is closed after the first few, not read on.
    LoopbackConnection flood(port, 5s);
    ASSERT_TRUE(flood.Open());
    const std::string line = "X-Flood: " + std::string(8192, 'f') + "\r\n";
    std::size_t sent = 0;
    ASSERT_TRUE(flood.Send("GET /gateway.php HTTP/1.1\r\n"));
    // Ends when a send fails, which is what the test hopes for, or at 64 MiB if the service keeps
    // reading.
    while (sent < (64u << 20) && flood.Send(line)) {
        sent += line.size();
    }
    // The bound is far above the few lines the service reads, because bytes that only fill the
    // socket buffers on both sides count as sent too.
    EXPECT_LT(sent, 16u << 20) << "the service read on";
    ExpectServing(port);
}

// Without Nagle's delay and in one write: a kept-alive client gets each answer whole at once,
// not its head now and its body after the delayed acknowledgement.
TEST_F(BackendServiceTest, EveryAnswerOnAKeptAliveConnectionArrivesWhole) {
    LoopbackConnection connection(PortOf(service), 5s);
    ASSERT_TRUE(connection.Open());
    // All ten requests share the one connection, since a delayed acknowledgement shows between
    // answers on a connection that stays open.
    for (int i = 0; i < 10; ++i) {
        ASSERT_TRUE(connection.Send(kRegistration));
        const auto piece = connection.ReadPiece();
        ASSERT_TRUE(piece) << i;
        const std::size_t headEnd = piece->find("\r\n\r\n");
        ASSERT_NE(headEnd, std::string::npos) << *piece;
        const std::size_t length = piece->find("Content-Length: ");
        ASSERT_NE(length, std::string::npos) << *piece;
        // The 4 skips the blank line and the 16 is the length of "Content-Length: ". With the head
        // ending at 100 and a length of 50, the piece must be 154 bytes; one that held only the
        // head would leave 0.
        EXPECT_EQ(piece->size() - headEnd - 4, std::stoul(piece->substr(length + 16))) << i << ": " << *piece;
    }
}

// Clients that send their requests a line at a time, or not at all, hold no worker: others are
// answered meanwhile, and each is dropped once its request has taken longer than its deadline.
TEST(BackendSlowClientsTest, SlowClientsHoldNoWorkerAndAreDroppedAtTheirDeadline) {
    TestStorage storage("sqlite");
    BackendProcess service({"--db", storage.db(), "--max-per-address", "8"});
    const int port = PortOf(service);
    std::vector<std::unique_ptr<LoopbackConnection>> slow;
    for (int i = 0; i < 200; ++i) {
        slow.push_back(
            std::make_unique<LoopbackConnection>(port, 2s, "127.0.1." + std::to_string(1 + i / 8)));
        ASSERT_TRUE(slow.back()->Open());
        // No blank line follows, so the head stays unfinished and the service can only wait for
        // more.
        ASSERT_TRUE(slow.back()->Send("POST /gateway.php HTTP/1.1\r\nHost: 127.0.0.1\r\n"));
    }
    ExpectServing(port);

    // Over the cap of one address: refused at once, while other addresses are served.
    LoopbackConnection over(port, 2s, "127.0.1.1");
    ASSERT_TRUE(over.Open());
    over.Send(kRegistration);
    const auto refused = over.Read();
    // Being closed without an answer counts as a refusal as well as a 503 does; which one arrives
    // depends on timing.
    EXPECT_TRUE(!refused || refused->status == 503);
    EXPECT_TRUE(over.PeerClosed(1s));
    ExpectServing(port, "127.0.2.1");

    // A line every 200 ms: dropped at the deadline of the whole request, whatever each read took.
    LoopbackConnection trickle(port, 200ms, "127.0.3.1");
    ASSERT_TRUE(trickle.Open());
    ASSERT_TRUE(trickle.Send("POST /gateway.php HTTP/1.1\r\n"));
    std::optional<std::string> answer;
    // 75 rounds of 200 ms make the 15 s named in the message below.
    for (int i = 0; i < 75 && !answer; ++i) {
        trickle.Send("X-Slow-" + std::to_string(i) + ": 1\r\n");
        answer = trickle.ReadPiece();
    }
    ASSERT_TRUE(answer) << "not dropped in 15 s";
    // rfind with position 0 only tests whether the answer starts with this text.
    EXPECT_EQ(answer->rfind("HTTP/1.1 408 ", 0), 0u) << *answer;
    // These clients connected before the trickling one, which has just been dropped, so their
    // deadlines have passed too and the 408 should be waiting to be read.
    for (std::size_t i = 0; i < slow.size(); ++i) {
        const auto late = slow[i]->Read();
        ASSERT_TRUE(late) << "slow client " << i << " was not dropped";
        EXPECT_EQ(late->status, 408) << "slow client " << i;
    }

    // Once dropped, an address may connect again.
    ExpectServing(port, "127.0.1.1");
}

TEST(BackendRouteTest, TheBaseIsMatchedAsTextWhole) {
    TestStorage storage("sqlite");
    // The dot is the point of the test: matched as a pattern it would also fit /v1x2/, which must
    // give 404.
    BackendProcess service({"--db", storage.db(), "--base", "/v1.2/"});
    const int port = PortOf(service);
    const struct {
        const char* path;
        int status;
    } cases[] = {
        {"/v1.2/gateway.php", 200},     {"/v1x2/gateway.php", 404}, {"/v1.2/gatewayXphp", 404},
        {"/v1.2/gateway.php.bak", 404}, {"/gateway.php", 404},
    };
    for (const auto& c : cases) {
        LoopbackConnection connection(port, 2s);
        ASSERT_TRUE(connection.Open());
        ASSERT_TRUE(connection.Send(
            LoopbackConnection::Request("GET", c.path, "action=registerUser&init_version=1", false)));
        const auto answer = connection.Read();
        ASSERT_TRUE(answer) << c.path;
        EXPECT_EQ(answer->status, c.status) << c.path;
    }
}

// Calls that arrive together are committed together; a refused one among them undoes only itself.
TEST_F(BackendServiceTest, CallsCommittedTogetherKeepEachTheirOwnOutcome) {
    constexpr int kPlayers = 8;
    std::vector<std::string> secrets;
    for (int i = 0; i < kPlayers; ++i) {
        // Registered one after another on a fresh storage, so secrets[i] belongs to id i + 1.
        secrets.push_back(Inner(Post("action=registerUser&init_version=1"))["secret"]);
    }
    std::vector<std::thread> threads;
    std::atomic<int> wrongAnswers{0};
    for (int i = 0; i < kPlayers; ++i) {
        threads.emplace_back([&, i] {
            // A client, and so a connection, for each thread: only then do the calls reach the
            // service side by side.
            httplib::Client own(service.base().substr(0, service.base().size() - 1));
            for (int k = 1; k <= 40; ++k) {
                // Even rounds send the player's own secret, odd ones that of the next player; for
                // i = 7 this wraps round to player 0. So each thread mixes calls that must succeed
                // with calls that must be refused.
                const bool honest = k % 2 == 0;
                const std::string& secret =
                    secrets[static_cast<std::size_t>(honest ? i : (i + 1) % kPlayers)];
                const std::string fields = "action=getUserData&id=" + std::to_string(i + 1) +
                                           "&money=" + std::to_string(k) +
                                           "&level=1&tutorial_last=0&game_version=1&username=U&platform=P"
                                           "&lang=L&version=1";
                const auto result = own.Post("/gateway.php", {{"X-Cardrow-Secret", secret}}, fields,
                                             "application/x-www-form-urlencoded");
                // Counted and checked after the joins, so one wrong answer does not stop the other
                // calls.
                if (!result || result->status != (honest ? 200 : 403)) {
                    ++wrongAnswers;
                }
            }
        });
    }
    for (auto& thread : threads) {
        thread.join();
    }
    EXPECT_EQ(wrongAnswers, 0);
    tessel::SQLiteConnection db(storage.db(), tessel::SQLiteOpenMode::ReadOnly);
    for (const auto& row : db.QueryRows("SELECT money FROM users ORDER BY id")) {
        // The last round, 40, is even and thus accepted, so each player must end with 40; a
        // refusal that undid a neighbour's call in the same commit could leave an older value.
        EXPECT_EQ(row.Integer("money"), 40);
    }
}
