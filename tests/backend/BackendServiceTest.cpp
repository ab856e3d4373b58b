#include <gtest/gtest.h>
#include <httplib.h>
#include <nlohmann/json.hpp>

#include <string>
#include <vector>

#include "engine/sqlite/SQLiteConnection.h"
#include "support/BackendProcess.h"

using testing_support::BackendProcess;
using testing_support::TestStorage;

namespace {

const std::string kReport =
    "action=getUserData&id=1&money=10&level=2&tutorial_last=0&game_version=1.0.0%2Fru&username=Ann"
    "&platform=Tessel+Player&lang=English&version=1.0.0";

class BackendServiceTest : public ::testing::Test {
protected:
    BackendServiceTest()
        : service({"--db", storage.db()}), client(service.base().substr(0, service.base().size() - 1)) {}

    httplib::Result Post(const std::string& body) {
        return client.Post("/gateway.php", body, "application/x-www-form-urlencoded");
    }
    // The answer document inside the envelope of a 200 answer.
    nlohmann::json Inner(const httplib::Result& result) {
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
};

}  // namespace

TEST_F(BackendServiceTest, RegistersReportsAndHandsOverTheOldestPendingDelivery) {
    EXPECT_EQ(Inner(Post("action=registerUser&init_version=1.0.0")),
              (nlohmann::json{{"action", "registerUser"}, {"id", 1}}));
    EXPECT_EQ(Inner(client.Get("/gateway.php?action=registerUser&init_version=1.0.0"))["id"], 2);
    EXPECT_EQ(Inner(Post(kReport)), (nlohmann::json{{"action", "getUserData"}, {"id", 1}}));

    ASSERT_EQ(BackendProcess::Run({"deliver", "--id", "1", "--money", "250", "--db", storage.db()}).output,
              "1\n");
    ASSERT_EQ(BackendProcess::Run({"deliver", "--id", "1", "--money", "-5", "--db", storage.db()}).output,
              "2\n");
    const nlohmann::json first = {{"money", 250}, {"number", 1}};
    EXPECT_EQ(Inner(Post(kReport))["delivery"], first);
    EXPECT_EQ(Inner(Post(kReport))["delivery"], first) << "kept until confirmed";
    EXPECT_EQ(Inner(Post(kReport + "&confirm=1"))["delivery"],
              (nlohmann::json{{"money", -5}, {"number", 2}}));
    EXPECT_FALSE(Inner(Post(kReport + "&confirm=2,1")).contains("delivery"));

    tessel::SQLiteConnection db(storage.db(), tessel::SQLiteOpenMode::ReadOnly);
    const auto users = db.QueryRows("SELECT username, money, level, platform FROM users WHERE id = 1");
    ASSERT_EQ(users.size(), 1u);
    EXPECT_EQ(users[0].Text("username"), "Ann");
    EXPECT_EQ(users[0].Integer("money"), 10);
    EXPECT_EQ(users[0].Text("platform"), "Tessel Player");
    EXPECT_EQ(db.QueryRows("PRAGMA journal_mode")[0].Text("journal_mode"), "wal");
}

TEST_F(BackendServiceTest, ABadRequestIsRefusedWith400AndChangesNothing) {
    Inner(Post("action=registerUser&init_version=1.0.0"));
    Inner(Post(kReport));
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
        kReport + "&confirm=1&confirm=2",
        kReport + "&confirm=",
        kReport + "&confirm=1,,2",
        kReport + "&confirm=-1",
        kReport + "&confirm=1;DROP TABLE users",
        kReport + "&unknown=1",
        kReport + "&us%CDrname=1",  // a name that is not UTF-8, quoted in the refusal
        kReport + "&username=" + longName,
    };
    // Each of the report's numbers in turn made wrong.
    for (const std::string key : {"id", "money", "level", "tutorial_last"}) {
        for (const std::string value : {"", "x", "1.5", "+1", "%201", "2147483648", "-2147483649", "0x10"}) {
            std::string body = kReport;
            const auto at = body.find("&" + key + "=") + key.size() + 2;
            body.replace(at, body.find('&', at) - at, value);
            bad.push_back(body);
        }
    }
    bad.push_back(
        "action=getUserData&id=0&money=10&level=2&tutorial_last=0&game_version=1&username=A&platform=P"
        "&lang=English&version=1");
    for (const std::string& body : bad) {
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

TEST_F(BackendServiceTest, DeliverRefusesWhatIsNotAPlayerOrAnAmount) {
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
    for (auto args : refused) {
        args.insert(args.begin(), "deliver");
        args.insert(args.end(), {"--db", storage.db()});
        EXPECT_NE(BackendProcess::Run(args).exitCode, 0) << args[1] << " " << args[2];
    }
    EXPECT_EQ(Snapshot(), before);
}
