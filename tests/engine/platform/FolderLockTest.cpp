/*
 * Checks that a FolderLock admits one holder at a time, lets go when its holder is destroyed, and
 * explains a failure. The competing locks are made in one process, so a lock must also keep out
 * other objects of its own process.
 */
#include "engine/platform/FolderLock.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>

#include "support/TempFolder.h"

namespace {

using tessel::FolderLock;
using testing_support::TempFolder;

TEST(FolderLockTest, OneHolderAtATimeAndTheLockGoesWithItsHolder) {
    TempFolder folder;
    const std::string path = folder / "app.lock";
    auto first = std::make_unique<FolderLock>(path);
    ASSERT_EQ(first->state(), FolderLock::State::Held);
    EXPECT_TRUE(first->reason().empty());

    FolderLock second(path);
    EXPECT_EQ(second.state(), FolderLock::State::HeldElsewhere);

    // Destroying the holder releases the lock while second still exists, so a refused lock must
    // not hold on to anything.
    first.reset();
    FolderLock third(path);
    EXPECT_EQ(third.state(), FolderLock::State::Held) << "a lock file left behind locks nothing";
}

// The player (or a clean-up) deletes the lock file, or puts another in its place, while a copy runs.
TEST(FolderLockTest, ADeletedOrReplacedLockFileDoesNotFreeTheFolder) {
    for (const bool replaced : {false, true}) {
        TempFolder folder;
        const std::string path = folder / "app.lock";
        FolderLock first(path);
        ASSERT_EQ(first.state(), FolderLock::State::Held);
        std::filesystem::remove(path);
        if (replaced) {
            // The temporary stream creates an empty file and closes it at the end of the
            // statement.
            std::ofstream(path) << "";
        }
        FolderLock second(path);
        EXPECT_EQ(second.state(), FolderLock::State::HeldElsewhere) << (replaced ? "replaced" : "deleted");
        EXPECT_EQ(std::filesystem::exists(path), replaced) << "nothing made while the folder is held";
    }
}

TEST(FolderLockTest, LockFileThatCannotBeMadeSaysWhy) {
    TempFolder folder;
    // The parent folder does not exist and is not created, so the reason is the system's own error
    // text.
    FolderLock lock(folder / "missing/app.lock");
    EXPECT_EQ(lock.state(), FolderLock::State::Failed);
    EXPECT_EQ(lock.reason(), "No such file or directory");
}

}  // namespace
