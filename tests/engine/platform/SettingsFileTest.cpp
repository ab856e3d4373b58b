/*
 * Runs SettingsFile against real files: each case gets a fresh folder, writes starting text where
 * it needs some, then gets and sets top-level members and looks at what is left. The rules it
 * holds are that a set changes one member, that an absent or blank file counts as an empty object,
 * and that any other content is refused and left as it was.
 */
#include <gtest/gtest.h>

#include <fstream>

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

}  // namespace
