#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>

#include "engine/core/Debug.h"
#include "engine/platform/Application.h"
#include "engine/platform/SettingsFile.h"
#include "support/TempFolder.h"

using namespace tessel;
using nlohmann::json;

namespace {

void WriteText(const std::string& path, const std::string& text) {
    // The temporary stream closes at the end of the statement, so the text is in the file before
    // the caller goes on.
    std::ofstream(path) << text;
}

// Two parts of the program keep their members in one file: a write of one keeps the other's.
TEST(SettingsFileTest, ASetKeepsEveryOtherMember) {
    testing_support::TempFolder folder;
    const SettingsFile file(folder / "settings.json");
    WriteText(file.path(), R"({"backend": "http://localhost:8080/", "extra": [1, 2]})");
    ASSERT_TRUE(file.Set("window", {{"width", 1600}}));
    ASSERT_TRUE(file.Set("game_speed", "fast"));
    EXPECT_EQ(file.Get("backend"), "http://localhost:8080/");
    EXPECT_EQ(file.Get("extra"), json::array({1, 2}));
    EXPECT_EQ(file.Get("window"), json({{"width", 1600}}));
    EXPECT_EQ(file.Get("game_speed"), "fast");
    // An absent member reads as JSON null rather than as an error.
    EXPECT_TRUE(file.Get("missing").is_null());
}

TEST(SettingsFileTest, AMissingOrEmptyFileReadsAsEmptyAndIsCreatedByASet) {
    for (const char* content : {"", "  \n"}) {
        testing_support::TempFolder folder;
        const SettingsFile file(folder / "settings.json");
        // Empty content writes nothing, so that pass runs with no file at all; the other has a
        // file of whitespace only.
        if (*content != '\0') {
            WriteText(file.path(), content);
        }
        EXPECT_TRUE(file.Get("window").is_null()) << '"' << content << '"';
        ASSERT_TRUE(file.Set("window", true));
        EXPECT_EQ(file.Get("window"), true);
    }
}

// A file the player broke by hand is not thrown away by the next write.
TEST(SettingsFileTest, AFileThatIsNoObjectIsNeitherReadNorReplaced) {
    // JSON that breaks off, then two complete JSON values that are not objects.
    for (const char* content : {"{\"backend\": ", "[1, 2]", "7"}) {
        testing_support::TempFolder folder;
        const SettingsFile file(folder / "settings.json");
        WriteText(file.path(), content);
        auto capture = std::make_shared<CaptureSink>();
        // Listens beside the sinks already present; it is removed again below so that it hears
        // this case only.
        Debug::AddSink(capture);
        EXPECT_TRUE(file.Get("backend").is_null()) << content;
        EXPECT_FALSE(file.Set("window", true)) << content;
        Debug::RemoveSink(capture);
        EXPECT_EQ(Application::ReadAllText(file.path()), content);
        EXPECT_TRUE(capture->Contains("is not a JSON object")) << content;
    }
}

// Whatever stands at the path that is not a small plain file of a shallow object is unusable like a
// broken file: read as empty at once (no wait on a pipe, no endless read of a device), warned
// about, and left where it is by a write.
TEST(SettingsFileTest, AnythingButASmallPlainFileOfAShallowObjectIsUnusable) {
    namespace fs = std::filesystem;
    struct Case {
        const char* what;
        std::function<void(const std::string& path)> make;
    };
    const auto deep = [](std::size_t depth) {
        return "{\"game_speed\": " + std::string(depth, '[') + std::string(depth, ']') + "}";
    };
    const Case cases[] = {
        {"nested 200000 deep", [&](const std::string& path) { WriteText(path, deep(200000)); }},
        {"nested 65 deep", [&](const std::string& path) { WriteText(path, deep(64)); }},
        {"over 1 MiB",
         [](const std::string& path) {
             WriteText(path, "{\"a\": \"" + std::string(1024 * 1024, 'x') + "\"}");
         }},
        {"a folder", [](const std::string& path) { fs::create_directory(path); }},
        {"a pipe", [](const std::string& path) { ASSERT_EQ(mkfifo(path.c_str(), 0644), 0); }},
        {"a link to /dev/zero", [](const std::string& path) { fs::create_symlink("/dev/zero", path); }},
    };
    for (const Case& c : cases) {
        testing_support::TempFolder folder;
        const SettingsFile file(folder / "settings.json");
        c.make(file.path());
        const auto type = fs::symlink_status(file.path()).type();
        auto capture = std::make_shared<CaptureSink>();
        Debug::AddSink(capture);
        EXPECT_TRUE(file.Get("game_speed").is_null()) << c.what;
        EXPECT_FALSE(file.Set("window", true)) << c.what;
        Debug::RemoveSink(capture);
        EXPECT_TRUE(capture->Contains("is not a JSON object; its settings are not used")) << c.what;
        EXPECT_EQ(fs::symlink_status(file.path()).type(), type) << c.what << ": not replaced";
    }
    testing_support::TempFolder folder;
    const SettingsFile file(folder / "settings.json");
    WriteText(file.path(), "{\"game_speed\": " + std::string(63, '[') + std::string(63, ']') + "}");
    EXPECT_TRUE(file.Get("game_speed").is_array()) << "64 deep is still read";
}

// The file is read once and kept; it is read again only when it changes on disk.
TEST(SettingsFileTest, TheFileIsReadOnceUntilItChanges) {
    testing_support::TempFolder folder;
    const SettingsFile file(folder / "settings.json");
    WriteText(file.path(), R"({"game_speed": "fast"})");
    struct stat before {};
    ASSERT_EQ(stat(file.path().c_str(), &before), 0);
    EXPECT_EQ(file.Get("game_speed"), "fast");

    // Rewritten in place to the same length with its time put back: to a reader that kept the
    // first read it has not changed.
    {
        std::fstream same(file.path(), std::ios::in | std::ios::out);
        same << R"({"game_speed": "slow"})";
    }
    const struct timespec times[2] = {before.st_atim, before.st_mtim};
    ASSERT_EQ(utimensat(AT_FDCWD, file.path().c_str(), times, 0), 0);
    EXPECT_EQ(file.Get("game_speed"), "fast") << "not read again";

    WriteText(file.path(), R"({"game_speed": "normal"})");
    EXPECT_EQ(file.Get("game_speed"), "normal") << "a change is read";
    ASSERT_TRUE(SettingsFile(file.path()).Set("window", true));
    EXPECT_EQ(file.Get("window"), true);
}

}  // namespace

// Settings that older versions kept in the data folder move to the settings folder once; a file
// already there is the player's newer one and stays.
TEST(SettingsFileTest, AnOldFileMovesIntoTheSettingsFolderOnce) {
    struct Case {
        const char* what;
        const char* old;       // the data folder's file, nullptr for none
        const char* existing;  // the settings folder's, nullptr for none
        bool moved;
        const char* after;  // the settings folder's file afterwards
    };
    const Case cases[] = {
        {"old file only", R"({"game_speed": "fast"})", nullptr, true, R"({"game_speed": "fast"})"},
        {"both", R"({"game_speed": "fast"})", R"({"language": "ru"})", false, R"({"language": "ru"})"},
        {"neither", nullptr, nullptr, false, nullptr},
    };
    for (const Case& c : cases) {
        testing_support::TempFolder folder;
        const std::string data = folder / "data";
        Application::ResetToDefaults();
        Application::SetEnvironmentLookup([&folder](const std::string& name) -> std::optional<std::string> {
            if (name == "XDG_CONFIG_HOME") {
                return folder / "config";
            }
            return std::nullopt;
        });
        ASSERT_TRUE(Application::CreateDirectories(data));
        if (c.old != nullptr) {
            WriteText(data + "/settings.json", c.old);
        }
        const std::string moved = Application::configPath() + "/settings.json";
        if (c.existing != nullptr) {
            WriteText(moved, c.existing);
        }
        EXPECT_EQ(SettingsFile::MoveIntoConfigFolder(data), c.moved) << c.what;
        EXPECT_EQ(Application::ReadAllText(moved),
                  c.after ? std::optional<std::string>(c.after) : std::nullopt)
            << c.what;
        EXPECT_EQ(Application::FileExists(data + "/settings.json"), c.old != nullptr && !c.moved) << c.what;
        EXPECT_FALSE(SettingsFile::MoveIntoConfigFolder(data)) << c.what << ": a second start moves nothing";
        Application::ResetToDefaults();
    }
}
