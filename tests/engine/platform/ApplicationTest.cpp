/*
 * Exercises the process-wide Application settings: system languages, folders, identity, device id
 * and the opening of links. Application keeps its state globally, so the fixture resets it before
 * and after each test and sends the log to a capture. Tests then replace what would come from the
 * real system, such as environment variables, machine id files and the program launcher, and
 * compare what Application answers. Files are written below a temporary folder made for each test.
 */
#include "engine/platform/Application.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <memory>

#include "engine/core/Debug.h"
#include "engine/platform/Sha256.h"
#include "support/TempFolder.h"

using testing_support::TempFolder;

namespace tessel {
namespace {

using Env = std::map<std::string, std::string>;

// Shared set-up for the tests below. GoogleTest builds a new fixture object for each test, so temp
// and log start fresh every time, while Application and the sinks of Debug are global and have to
// be put back by hand.
class ApplicationTest : public ::testing::Test {
protected:
    void SetUp() override {
        Application::ResetToDefaults();
        // A reset keeps the program's identity, so the identity is cleared separately; otherwise a
        // name or salt set by one test would reach the next.
        Application::SetIdentity({});
        // Nothing here may write into the real home folder.
        Application::SetPersistentDataPath(temp / "persistent");
        log = std::make_shared<CaptureSink>();
        // The capture becomes the only sink, so a test can ask which levels were logged and
        // expected warnings do not clutter the test output.
        Debug::ClearSinks();
        Debug::AddSink(log);
    }
    void TearDown() override {
        Debug::ClearSinks();
        // The capture belongs to this test, so later tests in the same process get a terminal sink
        // again.
        Debug::AddSink(std::make_shared<StderrSink>());
        Application::ResetToDefaults();
        Application::SetIdentity({});
    }

    // Replaces the process environment with the given variables. The lookup owns its copy of the
    // map, so it stays valid after this call returns. A name not in the map gives nullopt, which
    // keeps an unset variable distinct from one set to an empty text.
    static void UseEnvironment(Env env) {
        Application::SetEnvironmentLookup([env = std::move(env)](const std::string& name) {
            const auto found = env.find(name);
            return found == env.end() ? std::nullopt : std::optional<std::string>(found->second);
        });
    }

    // Looks through everything captured since the last Clear, so a test that checks several inputs
    // in a loop has to clear the log between them.
    bool Logged(LogLevel level) const {
        for (const LogEntry& entry : log->Entries()) {
            if (entry.level == level) {
                return true;
            }
        }
        return false;
    }

    TempFolder temp;
    std::shared_ptr<CaptureSink> log;
};

// The languages in the order gettext tries them, and the one the device is said to speak.
TEST_F(ApplicationTest, SystemLanguagesFromTheEnvironment) {
    using L = SystemLanguage;
    // One environment with the full list expected from systemLanguages and the single language
    // expected from systemLanguage.
    struct Case {
        Env env;
        std::vector<SystemLanguage> languages;
        SystemLanguage first;
    };
    // LC_ALL goes before LC_MESSAGES, and that before LANG: with German, French and Russian set in
    // that order, only German is listed. LANGUAGE counts only when the locale is set and is not C
    // or POSIX. Its empty and repeated parts are dropped, so ":it::en:it" gives Italian, then
    // English. An empty list goes with English when there is no locale to translate for, but with
    // Unknown when the languages asked for are not supported.
    const Case cases[] = {
        {{}, {}, L::English},
        {{{"LANG", "ru_RU.UTF-8"}}, {L::Russian}, L::Russian},
        {{{"LC_ALL", "de_DE.UTF-8"}, {"LC_MESSAGES", "fr_FR"}, {"LANG", "ru_RU"}}, {L::German}, L::German},
        {{{"LC_MESSAGES", "fr_FR"}, {"LANG", "ru_RU"}}, {L::French}, L::French},
        {{{"LC_ALL", ""}, {"LC_MESSAGES", "uk"}}, {L::Ukrainian}, L::Ukrainian},
        // The first variable set decides, C included: nothing is translated under it.
        {{{"LC_ALL", "C"}, {"LANG", "ru_RU.UTF-8"}}, {}, L::English},
        {{{"LC_ALL", "C.UTF-8"}, {"LANG", "ru_RU.UTF-8"}, {"LANGUAGE", "ru"}}, {}, L::English},
        {{{"LC_ALL", "POSIX"}, {"LANG", "C.UTF-8"}, {"LANGUAGE", "zh_TW:en"}}, {}, L::English},
        {{{"LANGUAGE", "it:en"}}, {}, L::English},
        // LANGUAGE lists every language to try, in place of the locale's.
        {{{"LC_ALL", "de_DE.UTF-8"}, {"LANGUAGE", "uk:ru"}}, {L::Ukrainian, L::Russian}, L::Ukrainian},
        {{{"LANG", "en_GB"}, {"LANGUAGE", "de:ru"}}, {L::German, L::Russian}, L::German},
        {{{"LC_MESSAGES", "fr_FR"}, {"LANG", "ru_RU"}, {"LANGUAGE", "zh_TW:en"}},
         {L::ChineseTraditional, L::English},
         L::ChineseTraditional},
        {{{"LANG", "de_DE"}, {"LANGUAGE", ":it::en:it"}}, {L::Italian, L::English}, L::Italian},
        {{{"LANG", "ru_RU"}, {"LANGUAGE", ""}}, {L::Russian}, L::Russian},
        {{{"LANG", "ru_RU"}, {"LANGUAGE", "eo:ru"}}, {L::Russian}, L::Russian},
        // Languages outside the list are left out; the device still speaks one.
        {{{"LANG", "eo_XX.UTF-8"}}, {}, L::Unknown},
        {{{"LANG", "ru_RU"}, {"LANGUAGE", "eo"}}, {}, L::Unknown},
    };
    for (const Case& c : cases) {
        UseEnvironment(c.env);
        // The variables are spelled out for the failure message, since the cases have no names.
        std::string described;
        for (const auto& [name, value] : c.env) {
            described += name + "=" + value + " ";
        }
        EXPECT_EQ(Application::systemLanguages(), c.languages) << described;
        EXPECT_EQ(Application::systemLanguage(), c.first) << described;
    }
}

// Data, settings, log and pictures each in the desktop's folder for it, or all in the one folder
// the player named.
TEST_F(ApplicationTest, FoldersFollowTheXdgVariablesOrTheOverride) {
    // One environment and override, with the four folders expected from them.
    struct Case {
        const char* what;
        Env env;
        std::string overridePath;
        std::string data, config, state, pictures;
    };
    const std::string home = temp / "home";
    const std::string xdg = temp / "xdg";
    // The folders are named after the program.
    ApplicationIdentity identity;
    identity.name = "solitaire";
    Application::SetIdentity(identity);
    // The pictures folder is read from user-dirs.dirs in the configuration base folder. Only the
    // case with XDG_CONFIG_HOME set to this folder finds it and gets "Bilder", with $HOME
    // replaced; under home there is no such file, so those cases fall back to "Pictures".
    ASSERT_TRUE(Application::CreateDirectories(xdg + "/config"));
    ASSERT_TRUE(
        Application::WriteAllText(xdg + "/config/user-dirs.dirs",
                                  "# written by xdg-user-dirs-update\nXDG_DESKTOP_DIR=\"$HOME/Desktop\"\n"
                                  "XDG_PICTURES_DIR=\"$HOME/Bilder\"\n"));
    // XDG_CONFIG_HOME ends in a slash on purpose: the expected path has only one slash before the
    // program's name.
    const Env allSet = {{"XDG_DATA_HOME", xdg + "/data"},
                        {"XDG_CONFIG_HOME", xdg + "/config/"},
                        {"XDG_STATE_HOME", xdg + "/state"},
                        {"HOME", home}};
    // A relative XDG path is ignored as if it were unset. The override wins over all the
    // variables, loses its trailing slash and is used as it is, without the program's name added.
    const Case cases[] = {
        {"XDG set", allSet, "", xdg + "/data/solitaire", xdg + "/config/solitaire", xdg + "/state/solitaire",
         home + "/Bilder"},
        {"XDG unset",
         {{"HOME", home}},
         "",
         home + "/.local/share/solitaire",
         home + "/.config/solitaire",
         home + "/.local/state/solitaire",
         home + "/Pictures"},
        {"XDG empty or relative",
         {{"XDG_DATA_HOME", ""}, {"XDG_CONFIG_HOME", "relative"}, {"XDG_STATE_HOME", "x/y"}, {"HOME", home}},
         "",
         home + "/.local/share/solitaire",
         home + "/.config/solitaire",
         home + "/.local/state/solitaire",
         home + "/Pictures"},
        {"override", allSet, temp / "chosen/", temp / "chosen", temp / "chosen", temp / "chosen",
         temp / "chosen"},
    };
    for (const Case& c : cases) {
        UseEnvironment(c.env);
        // Each case sets this anew, because the fixture and the case before it may have left
        // another override in place.
        Application::SetPersistentDataPath(c.overridePath);
        const std::pair<std::string, std::string> folders[] = {{Application::persistentDataPath(), c.data},
                                                               {Application::configPath(), c.config},
                                                               {Application::statePath(), c.state},
                                                               {Application::picturesPath(), c.pictures}};
        for (const auto& [path, expected] : folders) {
            EXPECT_EQ(path, expected) << c.what;
            // The test never creates these folders itself, so they must come from Application.
            EXPECT_TRUE(std::filesystem::is_directory(path)) << c.what << ": " << path;
        }
    }
}

TEST_F(ApplicationTest, DataPathDefaultsBesideTheExecutableAndCanBeSet) {
    EXPECT_EQ(Application::dataPath(), std::string(CARDROW_BINARY_DIR) + "/data");
    // The trailing slash is dropped, so callers can append "/" and a name.
    Application::SetDataPath(temp / "assets/");
    EXPECT_EQ(Application::dataPath(), temp / "assets");
    Application::SetDataPath("");
    EXPECT_EQ(Application::dataPath(), std::string(CARDROW_BINARY_DIR) + "/data");
}

TEST_F(ApplicationTest, DefaultsAndReset) {
    ApplicationIdentity identity;
    identity.version = "2.4.1";
    Application::SetIdentity(identity);
    EXPECT_EQ(Application::version(), "2.4.1");
    EXPECT_EQ(Application::platform(), RuntimePlatform::LinuxPlayer);
    EXPECT_FALSE(Application::isEditor());
    EXPECT_EQ(Application::refreshRate(), 60);
    EXPECT_EQ(Application::targetFrameRate(), -1);
    EXPECT_FALSE(Application::quitRequested());

    Application::Quit();
    Application::SetTargetFrameRate(30);
    // This version lies over the one from the identity, so the reset below goes back to 2.4.1 and
    // not to an empty version.
    Application::SetVersion("9.9");
    EXPECT_TRUE(Application::quitRequested());
    Application::ResetToDefaults();
    EXPECT_FALSE(Application::quitRequested());
    EXPECT_EQ(Application::targetFrameRate(), -1);
    EXPECT_EQ(Application::version(), "2.4.1") << "a reset keeps the program's identity";
}

TEST_F(ApplicationTest, EditorPlatforms) {
    const std::pair<RuntimePlatform, bool> cases[] = {
        {RuntimePlatform::LinuxPlayer, false},  {RuntimePlatform::WindowsPlayer, false},
        {RuntimePlatform::OSXPlayer, false},    {RuntimePlatform::Android, false},
        {RuntimePlatform::IPhonePlayer, false}, {RuntimePlatform::LinuxEditor, true},
        {RuntimePlatform::WindowsEditor, true}, {RuntimePlatform::OSXEditor, true},
    };
    for (const auto& [platform, editor] : cases) {
        Application::SetPlatform(platform);
        // The platform is cast to a number so that a failure shows which case it was.
        EXPECT_EQ(Application::isEditor(), editor) << static_cast<int>(platform);
    }
}

// True when the text has exactly the given length and holds only digits and the letters a to f;
// capitals fail. The device id tests ask for 64, the length of a SHA-256 hash in hex.
bool IsLowerHex(const std::string& text, size_t length) {
    return text.size() == length && text.find_first_not_of("0123456789abcdef") == std::string::npos;
}

TEST_F(ApplicationTest, DeviceIdIsAStableHashThatHidesTheMachineId) {
    const std::string machineId = "4c4c4544004e5a10804bb4c04f4d3332";
    ASSERT_TRUE(Application::WriteAllText(temp / "machine-id", machineId + "\n"));
    Application::SetMachineIdFiles({temp / "machine-id"});

    const std::string id = Application::deviceUniqueIdentifier();
    EXPECT_TRUE(IsLowerHex(id, 64)) << id;
    EXPECT_EQ(Application::deviceUniqueIdentifier(), id);
    EXPECT_EQ(id.find(machineId), std::string::npos);
    // A bare hash of the machine id would let anyone holding it recompute the identifier.
    EXPECT_NE(id, Sha256::Hex(machineId));
    // The file ends in a newline, so the bare hash is ruled out both with and without it.
    EXPECT_NE(id, Sha256::Hex(machineId + "\n"));

    // Another program's salt gives the same machine another id.
    ApplicationIdentity other;
    other.deviceIdSalt = "other/device-id/v1\n";
    Application::SetIdentity(other);
    EXPECT_NE(Application::deviceUniqueIdentifier(), id);
    Application::SetIdentity({});

    // The same path now holds another machine id, and the answer has to follow the file's present
    // content.
    ASSERT_TRUE(Application::WriteAllText(temp / "machine-id", "0000000000000000000000000000000a\n"));
    EXPECT_NE(Application::deviceUniqueIdentifier(), id);
}

TEST_F(ApplicationTest, DeviceIdTriesTheMachineIdFilesInOrder) {
    ASSERT_TRUE(Application::WriteAllText(temp / "dbus-id", "aa11aa11aa11aa11aa11aa11aa11aa11\n"));
    Application::SetMachineIdFiles({temp / "dbus-id"});
    // Taken with the good file alone, this is the id that both lists below must lead to.
    const std::string fromSecond = Application::deviceUniqueIdentifier();

    Application::SetMachineIdFiles({temp / "missing", temp / "dbus-id"});
    EXPECT_EQ(Application::deviceUniqueIdentifier(), fromSecond);

    // A file that exists but holds no machine id is passed over like a missing one, not hashed as
    // it stands.
    ASSERT_TRUE(Application::WriteAllText(temp / "first", "uninitialized\n"));
    Application::SetMachineIdFiles({temp / "first", temp / "dbus-id"});
    EXPECT_EQ(Application::deviceUniqueIdentifier(), fromSecond);
}

TEST_F(ApplicationTest, DeviceIdWithoutMachineIdIsKeptInTheDataFolder) {
    Application::SetMachineIdFiles({temp / "missing"});
    // With no machine id to hash, the first call makes an id and keeps it in the persistent data
    // folder; later calls read it back.
    const std::string id = Application::deviceUniqueIdentifier();
    EXPECT_TRUE(IsLowerHex(id, 64)) << id;
    EXPECT_EQ(Application::deviceUniqueIdentifier(), id);

    // Another data folder is another installation without an id yet.
    Application::SetPersistentDataPath(temp / "other");
    EXPECT_NE(Application::deviceUniqueIdentifier(), id);
    // Going back to the first folder brings back its id, so the id belongs to the folder and not
    // to the running process.
    Application::SetPersistentDataPath(temp / "persistent");
    EXPECT_EQ(Application::deviceUniqueIdentifier(), id);
}

TEST_F(ApplicationTest, DeviceIdFromTheSystemFiles) {
    // The machine id files are left at their defaults here, so only the form and the stability of
    // the id can be checked, not its value.
    const std::string id = Application::deviceUniqueIdentifier();
    EXPECT_TRUE(IsLowerHex(id, 64)) << id;
    EXPECT_EQ(Application::deviceUniqueIdentifier(), id);
}

TEST_F(ApplicationTest, OpenURLPassesTheLinkAsOneArgument) {
    std::vector<std::vector<std::string>> launched;
    Application::SetLauncher([&launched](const std::vector<std::string>& argv) {
        launched.push_back(argv);
        return true;
    });
    // The second link has spaces, quotes and a semicolon, which a shell would split or run. It
    // must arrive unchanged, capitals included, as the scheme is matched without regard to case.
    const std::string links[] = {
        "https://example.com/privacy?lang=ru&x=1",
        "HTTPS://EXAMPLE.COM/a b'c\"; rm -rf ~",
        "mailto:support@example.com?subject=Cardrow",
    };
    for (const std::string& link : links) {
        launched.clear();
        EXPECT_TRUE(Application::OpenURL(link)) << link;
        ASSERT_EQ(launched.size(), 1u) << link;
        // The extra parentheses keep the macro from taking the comma inside the braces as the
        // start of another argument.
        EXPECT_EQ(launched[0], (std::vector<std::string>{"xdg-open", link}));
    }
}

TEST_F(ApplicationTest, OpenURLRefusesOtherLinks) {
    int launches = 0;
    Application::SetLauncher([&launches](const std::vector<std::string>&) {
        ++launches;
        return true;
    });
    // Only https and mailto links with something after the scheme are accepted, so plain http is
    // refused too. Texts such as "--help" would be read by xdg-open as options, and a line break
    // is refused even in an https link.
    const char* links[] = {
        "",
        "ftp://example.com",
        "http://example.com",
        "file:///etc/passwd",
        "javascript:alert(1)",
        "example.com",
        "-h",
        "--help",
        "https:",
        "http:example.com",
        "mailto:",
        ":nothing",
        "https://a\nb",
        "xdg-open",
    };
    for (const char* link : links) {
        // Cleared for each link, so that every refusal has to log its own warning.
        log->Clear();
        EXPECT_FALSE(Application::OpenURL(link)) << link;
        EXPECT_TRUE(Logged(LogLevel::Warning)) << link;
    }
    EXPECT_EQ(launches, 0);
}

TEST_F(ApplicationTest, OpenURLReportsALauncherFailure) {
    // The link itself is accepted here, so the failure is logged as an error, where a refused link
    // gives a warning.
    Application::SetLauncher([](const std::vector<std::string>&) { return false; });
    EXPECT_FALSE(Application::OpenURL("https://example.com"));
    EXPECT_TRUE(Logged(LogLevel::Error));
}

}  // namespace
}  // namespace tessel
