/*
 * Checks how a backend address is normalised and which source decides it: the command-line
 * override, the settings file in the persistent data folder, or neither, which means offline. The
 * address checks need no engine. The fixture points the persistent data path at a temporary
 * folder, so the cases can write their own settings file there and read the outcome through
 * Host().
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "backend/BackendSettings.h"
#include "engine/platform/Application.h"
#include "support/EngineFixture.h"
#include "support/TempFolder.h"

TEST(BackendSettingsTest, AnAddressIsHttpOrHttpsWithAHostAndEndsWithASlash) {
    const std::vector<std::pair<std::string, std::optional<std::string>>> cases = {
        {"http://127.0.0.1:8080", "http://127.0.0.1:8080/"},
        {"https://example.org/game/", "https://example.org/game/"},
        {"http://host/api", "http://host/api/"},
        {"ftp://host/", std::nullopt},
        {"http://", std::nullopt},
        {"http:///path", std::nullopt},
        {"host:8080", std::nullopt},
        {"http://host/a b", std::nullopt},
        {"http://host/?x=1", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& [text, expected] : cases) {
        EXPECT_EQ(BackendSettings::NormaliseHost(text), expected) << text;
    }
}

class BackendSettingsFileTest : public testing_support::EngineFixture {
protected:
    BackendSettingsFileTest() { tessel::Application::SetPersistentDataPath(folder.path()); }
    ~BackendSettingsFileTest() override {
        // The path and the override are static state that outlives the fixture, so both are
        // emptied here to keep them from reaching later tests.
        tessel::Application::SetPersistentDataPath("");
        BackendSettings::SetOverride("");
    }
    testing_support::TempFolder folder;
};

TEST_F(BackendSettingsFileTest, TheCommandLineWinsOverTheFileAndABadEntryMeansOffline) {
    struct Case {
        std::optional<std::string> file;
        std::string host;
        bool warns;
    };
    // The case without a file has to come first, because a file once written stays in the folder
    // for the cases after it.
    const std::vector<Case> cases = {
        {std::nullopt, "", false},
        {R"({"backend":"http://127.0.0.1:9000"})", "http://127.0.0.1:9000/", false},
        {R"({"backend":null})", "", false},
        {R"({"other":1})", "", false},
        {R"({"backend":"file:///etc/passwd"})", "", true},
        {R"({"backend":42})", "", true},
        {"[not json", "", true},
    };
    const std::string path = folder / BackendSettings::kFileName;
    for (const Case& c : cases) {
        log->Clear();
        if (c.file) {
            ASSERT_TRUE(tessel::Application::WriteAllText(path, *c.file));
        }
        EXPECT_EQ(BackendSettings::Host(), c.host) << c.file.value_or("(no file)");
        EXPECT_EQ(log->Contains("no backend"), c.warns) << c.file.value_or("(no file)");
    }
    // The file still holds the broken text of the last case, so the override has to win without a
    // usable entry beneath it.
    BackendSettings::SetOverride("http://override/");
    EXPECT_EQ(BackendSettings::Host(), "http://override/");
}
