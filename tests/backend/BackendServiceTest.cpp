/*
 * Checks the backend's HTTP interface and its deliver command from outside, with the real program
 * running on a SQLite file. A test registers players, sends reports as form data and unpacks the
 * answer, an envelope whose result is 1 or 0 and whose data member is itself JSON text. Deliveries
 * are written by separate runs of the program on the same file. The tests of refusals compare a
 * Snapshot of both tables from before and after, so what is turned away must leave no trace.
 */
#include <gtest/gtest.h>
#include <httplib.h>
#include <nlohmann/json.hpp>

#include <cctype>
#include <string>
#include <vector>

#include "engine/sqlite/SQLiteConnection.h"
#include "support/BackendProcess.h"

using testing_support::BackendProcess;
using testing_support::TestStorage;

namespace {

// A report for player 1 without its secret.
const std::string kReportFields =
    "action=getUserData&id=1&money=10&level=2&tutorial_last=0&game_version=1.0.0%2Fru&username=Ann"
    "&platform=Tessel+Player&lang=English&version=1.0.0";

// GoogleTest builds a new fixture for each test, so the first registration in each gets id 1. The
// member order matters: service needs storage.db(), and client needs the address of the running
// service.
class BackendServiceTest : public ::testing::Test {
protected:
    BackendServiceTest()
        : service({"--db", storage.db()}), client(service.base().substr(0, service.base().size() - 1)) {}

    // Registers player 1 and makes report a report that carries its secret.
    nlohmann::json RegisterFirst() {
        // kReportFields names id 1, so this must be the test's first registration. The secret goes
        // last, which lets tests append further fields such as &confirm=1 to report.
        const nlohmann::json answer = Inner(Post("action=registerUser&init_version=1.0.0"));
        report = kReportFields + "&secret=" + answer.value("secret", "");
        return answer;
    }
    httplib::Result Post(const std::string& body) {
        return client.Post("/gateway.php", body, "application/x-www-form-urlencoded");
    }
    // The answer document inside the envelope of a 200 answer.
    nlohmann::json Inner(const httplib::Result& result) {
        // ASSERT can't be used in a function that returns a value, so a missing answer is recorded
        // here and a null document returned.
        EXPECT_TRUE(result);
        if (!result) {
            return {};
        }
        EXPECT_EQ(result->status, 200) << result->body;
        const auto envelope = nlohmann::json::parse(result->body);
        EXPECT_EQ(envelope["result"], 1);
        return nlohmann::json::parse(envelope["data"].get<std::string>());
    }
    // Every stored row of both tables, as text.
    std::string Snapshot() {
        tessel::SQLiteConnection db(storage.db(), tessel::SQLiteOpenMode::ReadOnly);
        std::string text;
        for (const char* table : {"users", "deliveries"}) {
            // ORDER BY 1 sorts by the first column, so equal contents give equal texts, and SELECT
            // * makes a change in any column visible.
            for (const auto& row : db.QueryRows(std::string("SELECT * FROM ") + table + " ORDER BY 1")) {
                for (std::size_t i = 0; i < row.Size(); ++i) {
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
        EXPECT_EQ(answer.size(), 3u);
        ASSERT_TRUE(answer["secret"].is_string());
        const std::string secret = answer["secret"];
        EXPECT_EQ(secret.size(), 64u);
        EXPECT_EQ(secret.find_first_not_of("0123456789abcdef"), std::string::npos) << secret;
    }
    EXPECT_NE(registered["secret"], second["secret"]);
    EXPECT_EQ(Inner(Post(report)), (nlohmann::json{{"action", "getUserData"}, {"id", 1}}));

    // deliver prints the number of the new delivery, 1 and then 2; the confirmations below refer
    // to these.
    ASSERT_EQ(BackendProcess::Run({"deliver", "--id", "1", "--money", "250", "--db", storage.db()}).output,
              "1\n");
    ASSERT_EQ(BackendProcess::Run({"deliver", "--id", "1", "--money", "-5", "--db", storage.db()}).output,
              "2\n");
    const nlohmann::json first = {{"money", 250}, {"number", 1}};
    // Number 1 is handed out twice, as nothing has confirmed it. confirm=1 settles it, and the
    // same answer already brings number 2. confirm=2,1 settles 2 and names 1 once more, which is
    // accepted, and then nothing is left.
    EXPECT_EQ(Inner(Post(report))["delivery"], first);
    EXPECT_EQ(Inner(Post(report))["delivery"], first) << "kept until confirmed";
    EXPECT_EQ(Inner(Post(report + "&confirm=1"))["delivery"], (nlohmann::json{{"money", -5}, {"number", 2}}));
    EXPECT_FALSE(Inner(Post(report + "&confirm=2,1")).contains("delivery"));

    tessel::SQLiteConnection db(storage.db(), tessel::SQLiteOpenMode::ReadOnly);
    const auto users = db.QueryRows("SELECT username, money, level, platform FROM users WHERE id = 1");
    ASSERT_EQ(users.size(), 1u);
    EXPECT_EQ(users[0].Text("username"), "Ann");
    EXPECT_EQ(users[0].Integer("money"), 10);
    // Sent as Tessel+Player: in form encoding the plus sign stands for a space.
    EXPECT_EQ(users[0].Text("platform"), "Tessel Player");
    // WAL mode is recorded in the database file, so this separate connection sees what the service
    // set. In that mode readers don't block the writer.
    EXPECT_EQ(db.QueryRows("PRAGMA journal_mode")[0].Text("journal_mode"), "wal");
}

TEST_F(BackendServiceTest, ABadRequestIsRefusedWith400AndChangesNothing) {
    RegisterFirst();
    // The report and the pending delivery give the snapshot something to lose: a bad body that was
    // applied could alter the player's row, and a confirm=1 taken from a refused body would alter
    // the deliveries.
    Inner(Post(report));
    BackendProcess::Run({"deliver", "--id", "1", "--money", "250", "--db", storage.db()});
    const std::string before = Snapshot();

    const std::string longName(65, 'a');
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
        // Empty, not a number, a fraction, a leading space (both + and %20 decode to one), one
        // past each end of the 32-bit range, and hex. Four keys by eight values add 32 bodies.
        for (const std::string value : {"", "x", "1.5", "+1", "%201", "2147483648", "-2147483649", "0x10"}) {
            std::string body = report;
            // Finds the value between = and the next &. For id, "&id=" is 2 + 2 characters long,
            // so at lands on the 1. The leading & keeps a key from matching inside another name,
            // and the length comes out right because another field follows each of these keys.
            const auto at = body.find("&" + key + "=") + key.size() + 2;
            body.replace(at, body.find('&', at) - at, value);
            bad.push_back(body);
        }
    }
    bad.push_back(
        "action=getUserData&id=0&money=10&level=2&tutorial_last=0&game_version=1&username=A&platform=P"
        "&lang=English&version=1");
    for (const std::string& body : bad) {
        // Each body goes out as a form and as a query, and both must be refused alike: 400, result
        // 0 and an error in the inner document.
        for (bool viaGet : {false, true}) {
            auto result = viaGet ? client.Get("/gateway.php?" + body) : Post(body);
            ASSERT_TRUE(result) << body;
            EXPECT_EQ(result->status, 400) << body << (viaGet ? " (GET)" : " (POST)");
            const auto envelope = nlohmann::json::parse(result->body);
            EXPECT_EQ(envelope["result"], 0) << body;
            EXPECT_TRUE(nlohmann::json::parse(envelope["data"].get<std::string>()).contains("error")) << body;
        }
    }
    EXPECT_EQ(client.Get("/other.php?action=registerUser&init_version=1")->status, 404);
    EXPECT_EQ(Snapshot(), before);
}

TEST_F(BackendServiceTest, AReportWithoutThePlayersSecretIsRefusedAndHandsNothingOver) {
    const std::string secret = RegisterFirst()["secret"];
    const std::string other = Inner(Post("action=registerUser&init_version=1.0.0"))["secret"];
    BackendProcess::Run({"deliver", "--id", "1", "--money", "250", "--db", storage.db()});
    const std::string before = Snapshot();
    std::string upper = secret;
    for (char& c : upper) {
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    }
    // 403 answers a secret that is absent, or well formed but not this player's; 400 answers one
    // that isn't 64 lower-case hex digits or is given twice. The %00 case decodes to 62 + 1 + 1 =
    // 64 characters, so a check of the length alone would let it through.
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
    // The delivery is still waiting and the right secret gets it, so the refusals didn't use it
    // up.
    EXPECT_EQ(Inner(Post(report))["delivery"]["money"], 250);

    // A player from before secrets has none and reports without one.
    const std::string earlier =
        "action=getUserData&id=7&money=1&level=1&tutorial_last=0&game_version=1&username=Old&platform=Android"
        "&lang=Russian&version=1";
    EXPECT_EQ(Inner(Post(earlier))["id"], 7);
    // The repeat shows that the first accepted report doesn't leave the player in need of a
    // secret.
    EXPECT_EQ(Inner(Post(earlier))["id"], 7);
}

TEST_F(BackendServiceTest, DeliverRefusesWhatIsNotAPlayerOrAnAmount) {
    Inner(Post("action=registerUser&init_version=1.0.0"));
    const std::string before = Snapshot();
    // Player 1 is the only one registered, so id 2 is unknown. The rest are malformed or
    // out-of-range values, an amount of 0, a missing --money and an option that deliver doesn't
    // take.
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
    // A copy, because it is extended here. With deliver in front, args[1] and args[2] are the
    // first option and its value.
    for (auto args : refused) {
        args.insert(args.begin(), "deliver");
        args.insert(args.end(), {"--db", storage.db()});
        EXPECT_NE(BackendProcess::Run(args).exitCode, 0) << args[1] << " " << args[2];
    }
    EXPECT_EQ(Snapshot(), before);
}

// A file from before players had secrets: its players keep reporting without one, new ones get one.
TEST(BackendServiceFileTest, AFileFromBeforeSecretsGetsTheColumnAndItsPlayersReportWithoutOne) {
    TestStorage storage("sqlite");
    {
        // The block closes this connection before the service opens the file. The table made here
        // has no secret column.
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
        db.Execute("INSERT INTO users (id, init_version, registered) VALUES (1, '0.9', 0)");
    }
    BackendProcess service({"--db", storage.db()});
    httplib::Client client(service.base().substr(0, service.base().size() - 1));
    const auto reported = client.Post("/gateway.php", kReportFields, "application/x-www-form-urlencoded");
    ASSERT_TRUE(reported);
    EXPECT_EQ(reported->status, 200) << reported->body;
    const auto registered = client.Post("/gateway.php", "action=registerUser&init_version=1",
                                        "application/x-www-form-urlencoded");
    ASSERT_TRUE(registered);
    const auto inner =
        nlohmann::json::parse(nlohmann::json::parse(registered->body)["data"].get<std::string>());
    EXPECT_EQ(inner["id"], 2);
    const std::string withoutSecret =
        "action=getUserData&id=2&money=1&level=1&tutorial_last=0&game_version=1&username=A&platform=P&lang=L"
        "&version=1";
    // Player 2 was registered by the running service and owns a secret, so the kind of report that
    // passed for player 1 is refused.
    EXPECT_EQ(client.Post("/gateway.php", withoutSecret, "application/x-www-form-urlencoded")->status, 403);
}
