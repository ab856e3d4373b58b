#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <ostream>
#include <string>

#include "engine/core/Debug.h"
#include "engine/loop/Engine.h"
#include "engine/platform/Application.h"
#include "engine/scene/SceneManager.h"
#include "frame/G.h"
#include "frame/Global.h"
#include "localization/LocalizationManager.h"
#include "scenes/Scenes.h"
#include "support/TempFolder.h"

using testing_support::TempFolder;

namespace {

using tessel::SystemLanguage;

struct DeviceCase {
    const char* name;
    const char* locale;
    std::optional<SystemLanguage> commandLine;
    SystemLanguage chosen;
    const char* play;
};

// The case's name, so that the test's name reads as the case.
void PrintTo(const DeviceCase& c, std::ostream* out) {
    *out << c.name;
}

// The globals scene as the game starts it, on the installed localization database.
class GlobalsLocalizationTest : public ::testing::TestWithParam<DeviceCase> {
protected:
    GlobalsLocalizationTest() {
        tessel::Application::ResetToDefaults();
        tessel::Application::SetPersistentDataPath(folder / "data");
        tessel::Application::SetDataPath(CARDROW_BINARY_DIR "/data");
        const std::string locale = GetParam().locale;
        tessel::Application::SetEnvironmentLookup(
            [locale](const std::string& name) -> std::optional<std::string> {
                return name == "LANG" ? std::optional<std::string>(locale) : std::nullopt;
            });
        LocalizationManager::SetDeviceLanguageOverride(GetParam().commandLine);
        tessel::SceneManager::ForgetRegistrations();
        tessel::Debug::AddSink(log);
    }
    ~GlobalsLocalizationTest() override {
        engine.reset();
        tessel::Debug::RemoveSink(log);
        tessel::SceneManager::ForgetRegistrations();
        LocalizationManager::SetDeviceLanguageOverride(std::nullopt);
        tessel::Application::ResetToDefaults();
    }

    TempFolder folder;
    std::shared_ptr<tessel::CaptureSink> log = std::make_shared<tessel::CaptureSink>();
    std::unique_ptr<tessel::Engine> engine = std::make_unique<tessel::Engine>();
};

TEST_P(GlobalsLocalizationTest, TheRegistrysManagerSpeaksTheChosenLanguage) {
    RegisterScenes();
    tessel::SceneManager::LoadScene("Globals");
    engine->RunFrames(1);
    ASSERT_TRUE(G::O);
    ASSERT_TRUE(G::O->L10n);
    EXPECT_EQ(G::O->L10n->lang(), GetParam().chosen);
    EXPECT_EQ(G::O->L10n->GetText("play"), GetParam().play);
}

INSTANTIATE_TEST_SUITE_P(
    Devices, GlobalsLocalizationTest,
    ::testing::Values(DeviceCase{"English", "en_US.UTF-8", std::nullopt, SystemLanguage::English, "Play"},
                      DeviceCase{"Russian", "ru_RU.UTF-8", std::nullopt, SystemLanguage::Russian, "Играть"},
                      DeviceCase{"Ukrainian", "uk_UA.UTF-8", std::nullopt, SystemLanguage::Russian, "Играть"},
                      DeviceCase{"Belarusian", "be_BY.UTF-8", std::nullopt, SystemLanguage::Russian,
                                 "Играть"},
                      DeviceCase{"German", "de_DE.UTF-8", std::nullopt, SystemLanguage::English, "Play"},
                      DeviceCase{"CommandLineRussian", "en_US.UTF-8", SystemLanguage::Russian,
                                 SystemLanguage::Russian, "Играть"},
                      DeviceCase{"CommandLineEnglish", "ru_RU.UTF-8", SystemLanguage::English,
                                 SystemLanguage::English, "Play"}),
    [](const ::testing::TestParamInfo<DeviceCase>& info) { return std::string(info.param.name); });

}  // namespace
