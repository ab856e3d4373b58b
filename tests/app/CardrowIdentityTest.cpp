/*
 * Pins the values the game gives the engine through its identity, and keeps the product's name out
 * of the engine's sources. The fixture installs the identity in Application's process-wide state
 * and clears it afterwards; the test then feeds the lookups of environment and machine id with its
 * own values. The second test needs no fixture: it reads the source tree under CARDROW_SOURCE_DIR
 * while it runs.
 */
#include "app/CardrowIdentity.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/platform/Application.h"
#include "support/TempFolder.h"

namespace {

using tessel::Application;

class CardrowIdentityTest : public ::testing::Test {
protected:
    CardrowIdentityTest() {
        Application::ResetToDefaults();
        Application::SetIdentity(cardrow::CardrowIdentity());
    }
    ~CardrowIdentityTest() override {
        Application::ResetToDefaults();
        Application::SetIdentity({});
    }

    testing_support::TempFolder temp{"cardrow-identity"};
};

// The identity decides where players' data lives and what their device ids are: both must stay as
// they were before the identity moved out of the engine.
TEST_F(CardrowIdentityTest, KeepsTheDataFolderAndThePlayersDeviceIds) {
    const std::string xdg = temp / "xdg";
    // The lookup holds xdg by reference, so it may be called only while this body runs; the local
    // is gone before the fixture's destructor starts.
    Application::SetEnvironmentLookup([&xdg](const std::string& name) -> std::optional<std::string> {
        if (name == "XDG_DATA_HOME") {
            return xdg;
        }
        return std::nullopt;
    });
    EXPECT_EQ(Application::persistentDataPath(), xdg + "/cardrow");
    ASSERT_TRUE(Application::WriteAllText(temp / "machine-id", "4c4c4544004e5a10804bb4c04f4d3332\n"));
    Application::SetMachineIdFiles({temp / "machine-id"});
    EXPECT_EQ(Application::deviceUniqueIdentifier(),
              "75355486c3046f1dc705fc960ce2a40fde7e2c2cd04728eda998560b0b739e6a");
    EXPECT_EQ(Application::version(), CARDROW_VERSION);
    EXPECT_EQ(Application::identity().fontVariable, "CARDROW_FONT");
}

// The engine is the product's platform, not the product: nothing under engine/ names it.
TEST(EngineIdentityTest, TheEngineNamesNoProduct) {
    std::vector<std::string> naming;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(
             std::filesystem::path(CARDROW_SOURCE_DIR) / "engine")) {
        if (!entry.is_regular_file()) {
            continue;
        }
        std::ifstream in(entry.path());
        std::stringstream text;
        text << in.rdbuf();
        std::string lower = text.str();
        // Lower case lets one search catch Cardrow and CARDROW_FONT alike. The unsigned char
        // parameter matters: std::tolower is undefined for negative values, which bytes above 127
        // can be as plain char.
        std::transform(lower.begin(), lower.end(), lower.begin(),
                       [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
        if (lower.find("cardrow") != std::string::npos) {
            naming.push_back(entry.path().lexically_relative(CARDROW_SOURCE_DIR).string());
        }
    }
    EXPECT_TRUE(naming.empty()) << ::testing::PrintToString(naming);
}

}  // namespace
