/*
 * Checks reading, writing, copying and probing of files through Application against a real
 * temporary folder. The tests look at the returned result, then at the contents on disk and often
 * at the names left in the folder, since some faults show only there. Log output goes to a capture
 * sink, which one test also reads to see that a failure was reported.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Debug.h"
#include "engine/platform/Application.h"
#include "support/TempFolder.h"
#include "support/Unprivileged.h"

using testing_support::TempFolder;

namespace tessel {
namespace {

class ApplicationFilesTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Failures are logged as errors; keep them out of the test output.
        Debug::ClearSinks();
        Debug::AddSink(log);
    }
    // The list of sinks outlives the fixture, so the capture sink is dropped and stderr put back
    // for the tests that run afterwards.
    void TearDown() override {
        Debug::ClearSinks();
        Debug::AddSink(std::make_shared<StderrSink>());
    }

    // Names in the folder: a failed write must not leave its temporary file behind.
    std::vector<std::string> Entries() const {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(temp.path())) {
            names.push_back(entry.path().filename().string());
        }
        // A directory iterator promises no order, so the names are sorted before they are compared
        // with fixed lists.
        std::sort(names.begin(), names.end());
        return names;
    }

    TempFolder temp;
    // Created with the fixture object, before SetUp runs and hands it to Debug.
    std::shared_ptr<CaptureSink> log = std::make_shared<CaptureSink>();
};

// Since 31 is odd, 256 bytes in a row take each byte value once, among them zero, line breaks and
// bytes that are not valid UTF-8.
std::string BinaryText(size_t size) {
    std::string text;
    for (size_t i = 0; i < size; ++i) {
        text.push_back(static_cast<char>((i * 31) % 256));
    }
    return text;
}

TEST_F(ApplicationFilesTest, WriteThenReadKeepsEveryByte) {
    // The explicit length of 4 keeps the text whole; without it the string would end at its zero
    // byte.
    for (const std::string& text : {std::string(), std::string("a\0b\n", 4), BinaryText(200000)}) {
        ASSERT_TRUE(Application::WriteAllText(temp / "file", text));
        EXPECT_EQ(Application::ReadAllText(temp / "file"), text) << "size " << text.size();
    }
    EXPECT_EQ(Entries(), (std::vector<std::string>{"file"}));
}

TEST_F(ApplicationFilesTest, ReadFailsForMissingFilesAndFolders) {
    EXPECT_EQ(Application::ReadAllText(temp / "missing"), std::nullopt);
    // On Linux a folder can be opened for reading and fails only when it is read, so a successful
    // open is not proof enough.
    EXPECT_EQ(Application::ReadAllText(temp.path()), std::nullopt);
}

TEST_F(ApplicationFilesTest, FileExistsOnlyForFiles) {
    ASSERT_TRUE(Application::WriteAllText(temp / "file", "x"));
    std::filesystem::create_directory(temp / "folder");
    std::filesystem::create_symlink(temp / "file", temp / "link");
    EXPECT_TRUE(Application::FileExists(temp / "file"));
    // The link is followed, so it counts as the file it points to.
    EXPECT_TRUE(Application::FileExists(temp / "link"));
    EXPECT_FALSE(Application::FileExists(temp / "folder"));
    EXPECT_FALSE(Application::FileExists(temp / "missing"));
    EXPECT_FALSE(Application::FileExists(""));
}

TEST_F(ApplicationFilesTest, CopyReplacesTheTarget) {
    const std::string content = BinaryText(150000);
    ASSERT_TRUE(Application::WriteAllText(temp / "source", content));
    // The old target is twice as long as the source, so a copy that wrote over it without cutting
    // it would leave a tail of x.
    ASSERT_TRUE(Application::WriteAllText(temp / "target", std::string(300000, 'x')));
    EXPECT_TRUE(Application::CopyFile(temp / "source", temp / "target"));
    EXPECT_EQ(Application::ReadAllText(temp / "target"), content);
    EXPECT_TRUE(Application::CopyFile(temp / "source", temp / "fresh"));
    EXPECT_EQ(Application::ReadAllText(temp / "fresh"), content);
    EXPECT_EQ(Entries(), (std::vector<std::string>{"fresh", "source", "target"}));
}

TEST_F(ApplicationFilesTest, FailedCopyLeavesTheTargetAsItWas) {
    ASSERT_TRUE(Application::WriteAllText(temp / "target", "old"));
    std::filesystem::create_directory(temp / "folder");
    for (const std::string& source : {temp / "missing", temp / "folder"}) {
        // Cleared on each pass, so that an entry found below comes from this copy and not from the
        // one before.
        log->Clear();
        EXPECT_FALSE(Application::CopyFile(source, temp / "target")) << source;
        EXPECT_EQ(Application::ReadAllText(temp / "target"), "old") << source;
        EXPECT_FALSE(log->Entries().empty()) << source;
    }
    // The target's folder is not created on the way; the list below would show it.
    EXPECT_FALSE(Application::CopyFile(temp / "target", temp / "no-such-folder/target"));
    EXPECT_EQ(Entries(), (std::vector<std::string>{"folder", "target"}));
}

TEST_F(ApplicationFilesTest, WriteOverAFolderFailsAndCleansUp) {
    std::filesystem::create_directory(temp / "folder");
    EXPECT_FALSE(Application::WriteAllText(temp / "folder", "text"));
    // The folder is empty, so simply removing it would have worked; it must still be there.
    EXPECT_TRUE(std::filesystem::is_directory(temp / "folder"));
    EXPECT_EQ(Entries(), (std::vector<std::string>{"folder"}));
}

TEST_F(ApplicationFilesTest, CreateDirectories) {
    EXPECT_TRUE(Application::CreateDirectories(temp / "a/b/c"));
    EXPECT_TRUE(std::filesystem::is_directory(temp / "a/b/c"));
    // Folders that already exist count as success, so callers may repeat the call.
    EXPECT_TRUE(Application::CreateDirectories(temp / "a/b/c"));
    ASSERT_TRUE(Application::WriteAllText(temp / "file", "x"));
    // A file stands in the way here, first as a parent of the wanted folder and then at the very
    // path.
    EXPECT_FALSE(Application::CreateDirectories(temp / "file/sub"));
    EXPECT_FALSE(Application::CreateDirectories(temp / "file"));
}

// Probed by trying, so a user that file permissions do not bind finds everything writable and a
// user they bind finds what a read-only mode forbids.
TEST_F(ApplicationFilesTest, WriteProblemsAreFoundByTrying) {
    const std::string folder = temp / "data";
    ASSERT_TRUE(Application::CreateDirectories(folder));
    ASSERT_TRUE(Application::WriteAllText(folder + "/file", "x"));
    EXPECT_EQ(Application::FolderWriteProblem(folder), std::nullopt);
    EXPECT_EQ(Application::FileWriteProblem(folder + "/file"), std::nullopt);
    // No value means writable; otherwise the result is the system's own text for the error.
    EXPECT_EQ(Application::FolderWriteProblem(temp / "absent"), "No such directory");
    EXPECT_EQ(Application::FolderWriteProblem(folder + "/file"), "Not a directory");
    EXPECT_EQ(Application::FileWriteProblem(temp / "absent"), "No such file or directory");
    // Asking about the absent file must not create it, so the folder remains the sole entry.
    EXPECT_EQ(Entries(), std::vector<std::string>{"data"});

    // The lambda does not check anything itself but returns both answers joined in one string,
    // which is compared outside.
    const auto report = testing_support::RunWithoutPrivileges(temp.path(), [&] {
        std::filesystem::permissions(folder + "/file", std::filesystem::perms(0444));
        // These modes take away writing and leave reading and entering, so a refusal can come from
        // the write alone.
        std::filesystem::permissions(folder, std::filesystem::perms(0555));
        return Application::FolderWriteProblem(folder).value_or("writable") + "; " +
               Application::FileWriteProblem(folder + "/file").value_or("writable");
    });
    // No report means the conditions could not be set up, which says nothing about the code under
    // test, so the test is skipped.
    if (!report) {
        GTEST_SKIP() << "no process bound by file permissions could be made";
    }
    EXPECT_EQ(*report, "Permission denied; Permission denied");
}

}  // namespace
}  // namespace tessel
