/*
 * Starts the globals scene once per simulated device and checks which language the localization
 * manager settles on. Each case supplies environment variables, an optional stored choice and an
 * optional command-line override. The fixture puts these into process-wide state before any scene
 * is loaded, and the test then registers the scenes, loads "Globals", runs one frame and reads the
 * manager through G::O. Because that state outlives a single test, the fixture resets it on the
 * way in and again on the way out.
 */
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <optional>
#include <ostream>
#include <string>

#include "engine/core/Debug.h"
#include "engine/loop/Engine.h"
#include "engine/platform/Application.h"
#include "engine/platform/SettingsFile.h"
#include "engine/scene/SceneManager.h"
#include "frame/G.h"
#include "frame/Global.h"
#include "localization/LanguageChoice.h"
#include "localization/LocalizationManager.h"
#include "scenes/Scenes.h"
#include "support/TempFolder.h"

using testing_support::TempFolder;

namespace {

using tessel::SystemLanguage;

// One simulated device and the outcome expected of it. In CommandLineRussian, LANG is en_US and
// the stored choice is "en", yet the override makes the expected language Russian.
struct DeviceCase {
    const char* name;
    // The complete set of variables the case can see; a name not listed here reads as unset.
    std::map<std::string, std::string> environment;
    const char* stored;  // the settings' "language", or nullptr for none
    // Stands in for --lang; nullopt leaves the decision to the stored choice and the environment.
    std::optional<SystemLanguage> commandLine;
    SystemLanguage chosen;
    // Expected text of the key "play", which shows that lookups use the chosen language and not
    // just that lang() reports it.
    const char* play;
};

// The case's name, so that the test's name reads as the case.
void PrintTo(const DeviceCase& c, std::ostream* out) {
    *out << c.name;
}

// The globals scene as the game starts it, on the installed localization database.
class GlobalsLocalizationTest : public ::testing::TestWithParam<DeviceCase> {
protected:
    // The members, engine included, are built before this body runs, so the setup here comes after
    // the engine's construction but ahead of any scene load.
    GlobalsLocalizationTest() {
        tessel::Application::ResetToDefaults();
        tessel::Application::SetPersistentDataPath(folder / "data");
        tessel::Application::SetDataPath(CARDROW_BINARY_DIR "/data");
        const std::map<std::string, std::string> environment = GetParam().environment;
        // The lambda holds its own copy of the map, since it is called after this constructor has
        // returned. Returning nullopt for a missing name keeps the host's own locale from deciding
        // the result.
        tessel::Application::SetEnvironmentLookup(
            [environment](const std::string& name) -> std::optional<std::string> {
                const auto it = environment.find(name);
                return it != environment.end() ? std::optional<std::string>(it->second) : std::nullopt;
            });
        // With nullptr nothing is written, which differs from storing an unknown value:
        // StoredNonsense writes "xx" and still expects Russian from LANG.
        if (GetParam().stored != nullptr) {
            tessel::SettingsFile::InConfigFolder().Set(LanguageChoice::kMember, GetParam().stored);
        }
        // Passed on even when empty, so that an override left by an earlier test is cleared.
        LocalizationManager::SetDeviceLanguageOverride(GetParam().commandLine);
        tessel::SceneManager::ForgetRegistrations();
        tessel::Debug::AddSink(log);
    }
    ~GlobalsLocalizationTest() override {
        // The engine goes first, while the paths, the environment lookup and the log sink it ran
        // with are still in place.
        engine.reset();
        tessel::Debug::RemoveSink(log);
        tessel::SceneManager::ForgetRegistrations();
        LocalizationManager::SetDeviceLanguageOverride(std::nullopt);
        tessel::Application::ResetToDefaults();
    }

    TempFolder folder;
    std::shared_ptr<tessel::CaptureSink> log = std::make_shared<tessel::CaptureSink>();
    // Declared last, so that even by member order it would be destroyed before the log and the
    // folder.
    std::unique_ptr<tessel::Engine> engine = std::make_unique<tessel::Engine>();
};

TEST_P(GlobalsLocalizationTest, TheRegistrysManagerSpeaksTheChosenLanguage) {
    RegisterScenes();
    tessel::SceneManager::LoadScene("Globals");
    // The registry and its manager are checked only after this frame; the ASSERTs below then stop
    // the test before a null one is dereferenced.
    engine->RunFrames(1);
    ASSERT_TRUE(G::O);
    ASSERT_TRUE(G::O->L10n);
    EXPECT_EQ(G::O->L10n->lang(), GetParam().chosen);
    EXPECT_EQ(G::O->L10n->GetText("play"), GetParam().play);
}

// --lang, else the choice in the settings, else the desktop's languages as gettext walks them.
INSTANTIATE_TEST_SUITE_P(
    Devices, GlobalsLocalizationTest,
    ::testing::Values(
        DeviceCase{
            "English", {{"LANG", "en_US.UTF-8"}}, nullptr, std::nullopt, SystemLanguage::English, "Play"},
        DeviceCase{
            "Russian", {{"LANG", "ru_RU.UTF-8"}}, nullptr, std::nullopt, SystemLanguage::Russian, "Играть"},
        DeviceCase{
            "German", {{"LANG", "de_DE.UTF-8"}}, nullptr, std::nullopt, SystemLanguage::English, "Play"},
        // A neighbour's language only when the desktop asks for it.
        DeviceCase{
            "Ukrainian", {{"LANG", "uk_UA.UTF-8"}}, nullptr, std::nullopt, SystemLanguage::English, "Play"},
        DeviceCase{
            "Belarusian", {{"LANG", "be_BY.UTF-8"}}, nullptr, std::nullopt, SystemLanguage::English, "Play"},
        DeviceCase{"UkrainianThenRussian",
                   {{"LANG", "uk_UA.UTF-8"}, {"LANGUAGE", "uk:ru"}},
                   nullptr,
                   std::nullopt,
                   SystemLanguage::Russian,
                   "Играть"},
        DeviceCase{"GermanThenRussian",
                   {{"LANG", "en_GB.UTF-8"}, {"LANGUAGE", "de:ru"}},
                   nullptr,
                   std::nullopt,
                   SystemLanguage::Russian,
                   "Играть"},
        DeviceCase{"CLocaleOverRussian",
                   {{"LC_ALL", "C"}, {"LANG", "ru_RU.UTF-8"}, {"LANGUAGE", "ru"}},
                   nullptr,
                   std::nullopt,
                   SystemLanguage::English,
                   "Play"},
        DeviceCase{"StoredRussian",
                   {{"LANG", "en_US.UTF-8"}},
                   "ru",
                   std::nullopt,
                   SystemLanguage::Russian,
                   "Играть"},
        DeviceCase{
            "StoredEnglish", {{"LANG", "ru_RU.UTF-8"}}, "en", std::nullopt, SystemLanguage::English, "Play"},
        DeviceCase{"StoredNonsense",
                   {{"LANG", "ru_RU.UTF-8"}},
                   "xx",
                   std::nullopt,
                   SystemLanguage::Russian,
                   "Играть"},
        DeviceCase{"CommandLineRussian",
                   {{"LANG", "en_US.UTF-8"}},
                   "en",
                   SystemLanguage::Russian,
                   SystemLanguage::Russian,
                   "Играть"},
        DeviceCase{"CommandLineEnglish",
                   {{"LANG", "ru_RU.UTF-8"}},
                   "ru",
                   SystemLanguage::English,
                   SystemLanguage::English,
                   "Play"}),
    [](const ::testing::TestParamInfo<DeviceCase>& info) { return std::string(info.param.name); });

}  // namespace
