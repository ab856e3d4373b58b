/*
 * Runs the game's start-up scenes against a loopback server and checks whether a first start
 * registers the player. The test writes the server's address into the settings file, loads the
 * first scene and runs frames until the answer shows up in the log. Without that file the same
 * chain must reach the same globals and send nothing.
 */
#include <gtest/gtest.h>
#include <httplib.h>
#include <nlohmann/json.hpp>

#include <chrono>
#include <string>
#include <thread>

#include "backend/BackendSettings.h"
#include "backend/HTTPClient.h"
#include "data/DataManager.h"
#include "data/DataTestSupport.h"
#include "engine/platform/Application.h"
#include "engine/scene/SceneManager.h"
#include "frame/G.h"
#include "frame/Global.h"
#include "scenes/Scenes.h"
#include "support/LocalHttpServer.h"

namespace {

// The real start-up chain with the backend address in the data folder's settings file.
class GlobalsBackendTest : public data_test::DataFixture {
protected:
    GlobalsBackendTest()
        : server([](const httplib::Request&, httplib::Response& response) {
              // The data field is JSON text inside the JSON answer, so it is written as a string
              // here and escaped by dump(), not nested as an object.
              const std::string data = R"({"action":"registerUser","id":77})";
              response.set_content(nlohmann::json{{"result", 1}, {"data", data}}.dump(), "application/json");
          }) {
        RegisterScenes();
        InstallTexts();
    }
    ~GlobalsBackendTest() override { tessel::SceneManager::ForgetRegistrations(); }

    // Runs the chain to the menu; with answered, on until the backend's answer has been applied.
    void RunStart(bool answered) {
        tessel::SceneManager::LoadScene("Import");
        engine->RunSeconds(3.0);
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(15);
        // The log line marks the answer as applied. The wait gives up after 15 seconds of real
        // time, and with answered false the loop is not entered at all, as no such line is
        // expected.
        while (answered && !log->Contains("jsonData: ") && std::chrono::steady_clock::now() < end) {
            engine->RunFrames(1);
            // The server answers in real time, so a short sleep between frames lets it work
            // instead of spinning.
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }

    testing_support::LocalHttpServer server;
};

}  // namespace

TEST_F(GlobalsBackendTest, AFirstStartWithABackendRegistersThePlayer) {
    // The file must exist before the chain starts, since the address is read during start-up.
    ASSERT_TRUE(tessel::Application::WriteAllText(folder / BackendSettings::kFileName,
                                                  nlohmann::json{{"backend", server.base()}}.dump()));
    RunStart(true);
    ASSERT_TRUE(G::O && G::O->HTTPClient && G::O->Metrics);
    EXPECT_EQ(G::O->HTTPClient->host, server.base());
    ASSERT_EQ(server.seen().size(), 1u);
    EXPECT_EQ(server.seen()[0].target, "/gateway.php");
    // rfind with position 0 tests for a prefix, which leaves the version value after it open.
    EXPECT_EQ(server.seen()[0].body.rfind("action=registerUser&init_version=", 0), 0u);
    EXPECT_EQ(G::O->Metrics->GetVariable("id").number, 77.0f);
}

TEST_F(GlobalsBackendTest, WithoutABackendTheGameStaysOffline) {
    RunStart(false);
    ASSERT_TRUE(G::O && G::O->HTTPClient);
    EXPECT_FALSE(G::O->HTTPClient->IsConfigured());
    EXPECT_TRUE(server.seen().empty());
    EXPECT_FALSE(log->Contains("REQUEST"));
    EXPECT_EQ(G::O->Metrics->GetVariable("id").number, 0.0f);
}
