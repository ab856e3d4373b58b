#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/platform/Application.h"
#include "engine/platform/FolderLock.h"
#include "support/CardrowRun.h"
#include "support/TempFolder.h"

namespace {

using testing_support::RunCardrow;
using testing_support::TempFolder;

std::vector<std::string> Entries(const std::string& folder) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        names.push_back(entry.path().filename().string());
    }
    return names;
}

// A data folder named on the command line that cannot serve, or that another copy of the game
// works on, stops the run before anything is written: exit 2 and one line naming it and why.
TEST(DataFolderTest, AGivenFolderThatCannotServeIsAUsageError) {
    TempFolder temp;
    ASSERT_TRUE(tessel::Application::WriteAllText(temp / "file", "x"));
    const std::string busy = temp / "busy";
    std::filesystem::create_directories(busy);
    tessel::FolderLock otherCopy(busy + "/cardrow.lock");
    ASSERT_EQ(otherCopy.state(), tessel::FolderLock::State::Held);
    // The other copy's lock file deleted under it: the folder is still the other copy's.
    const std::string unlinked = temp / "unlinked";
    std::filesystem::create_directories(unlinked);
    tessel::FolderLock lockDeleted(unlinked + "/cardrow.lock");
    ASSERT_EQ(lockDeleted.state(), tessel::FolderLock::State::Held);
    std::filesystem::remove(unlinked + "/cardrow.lock");
    const std::string longName = temp / std::string(256, 'd');

    struct Case {
        std::string folder;
        std::string line;
    };
    const Case cases[] = {
        {temp / "file/data",
         "cardrow: cannot use the data folder '" + (temp / "file/data") + "': Not a directory\n"},
        {busy, "cardrow: the game is already running on the data folder '" + busy + "'\n"},
        {unlinked, "cardrow: the game is already running on the data folder '" + unlinked + "'\n"},
        {longName, "cardrow: cannot use the data folder '" + longName + "': File name too long\n"},
    };
    for (const Case& c : cases) {
        const auto run = RunCardrow({"--headless", "--frames", "2", "--data-dir", c.folder});
        EXPECT_EQ(run.exitCode, 2) << c.folder;
        EXPECT_EQ(run.errors, c.line);
    }
    EXPECT_EQ(Entries(busy), std::vector<std::string>{"cardrow.lock"}) << "nothing written beside the lock";
    EXPECT_TRUE(Entries(unlinked).empty()) << "nothing written in a folder held by another copy";
}

// The default folder unusable: the game still runs, in a stand-in folder it removes at the end,
// and says that nothing is saved.
TEST(DataFolderTest, AnUnusableDefaultFolderMeansPlayingWithoutSaving) {
    TempFolder temp;
    ASSERT_TRUE(tessel::Application::WriteAllText(temp / "file", "x"));
    const std::string scratch = temp / "tmp";
    std::filesystem::create_directories(scratch);

    const auto run =
        RunCardrow({"--headless", "--seconds", "2"},
                   {"XDG_DATA_HOME=" + (temp / "file"), "HOME=" + (temp / "file"), "TMPDIR=" + scratch});

    EXPECT_EQ(run.exitCode, 0) << run.errors;
    EXPECT_NE(run.errors.find("Data folder '" + (temp / "file/cardrow") +
                              "' cannot be used (Not a directory); playing without saving"),
              std::string::npos)
        << run.errors;
    EXPECT_TRUE(Entries(scratch).empty()) << "the stand-in folder is removed";
}

}  // namespace
