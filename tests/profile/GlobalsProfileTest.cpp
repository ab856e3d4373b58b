/*
 * Loads the real globals scene in a bare engine and checks that the profile registers itself in
 * G::O, has its starting values and counts down its free energy time.
 */
#include <gtest/gtest.h>

#include <memory>

#include "engine/loop/Engine.h"
#include "engine/platform/Application.h"
#include "engine/scene/SceneManager.h"
#include "frame/G.h"
#include "frame/Global.h"
#include "frame/UNIXTime.h"
#include "profile/PlayerData.h"
#include "scenes/Scenes.h"
#include "support/TempFolder.h"

namespace {

// The globals scene as the game builds it, on a fresh data folder.
class GlobalsProfileTest : public ::testing::Test {
protected:
    GlobalsProfileTest() {
        tessel::Application::ResetToDefaults();
        tessel::Application::SetPersistentDataPath(folder.path());
        tessel::Application::SetDataPath(CARDROW_BINARY_DIR "/data");
        tessel::SceneManager::ForgetRegistrations();
        RegisterScenes();
    }
    ~GlobalsProfileTest() override {
        // The engine must go before the registrations and settings are reset; left to member
        // destruction, it would go after them.
        engine.reset();
        tessel::SceneManager::ForgetRegistrations();
        tessel::Application::ResetToDefaults();
    }

    testing_support::TempFolder folder;
    std::unique_ptr<tessel::Engine> engine = std::make_unique<tessel::Engine>();
};

TEST_F(GlobalsProfileTest, ProfileIsRegisteredAndStartsOnTheFirstFrame) {
    tessel::SceneManager::LoadScene("Globals");
    engine->RunFrames(1);
    ASSERT_TRUE(G::O);
    ASSERT_TRUE(G::O->PlayerData);
    PlayerData& profile = *G::O->PlayerData;
    EXPECT_EQ(profile.username, "Player");
    EXPECT_EQ(profile.level, 1);

    // The countdown follows the real clock, so the time is read before and after the run to bound
    // it. With a free time of 0 the value is 3600 minus the current time, which is far below zero.
    const int32_t before = Vare::UNIXTime::Now();
    engine->RunSeconds(1.1);
    const int32_t after = Vare::UNIXTime::Now();
    // A new player's free energy time is 0.
    EXPECT_GE(profile.secLeft, 3600 - after);
    EXPECT_LE(profile.secLeft, 3600 - before);
    ASSERT_TRUE(G::O->PlayerData) << "the profile outlives the globals scene's unloading";
}

}  // namespace
