/*
 * Takes locks on real files in a temporary folder to check that one path has one holder at a time,
 * and that a lock file that cannot be created is reported as a failure with its reason.
 */
#include "engine/platform/FolderLock.h"

#include <gtest/gtest.h>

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

    // `second` is still alive but never got the lock, so releasing `first` alone must be enough
    // for `third`.
    first.reset();
    FolderLock third(path);
    EXPECT_EQ(third.state(), FolderLock::State::Held) << "a lock file left behind locks nothing";
}

TEST(FolderLockTest, LockFileThatCannotBeMadeSaysWhy) {
    TempFolder folder;
    // The folder `missing` is never created, so making the file fails with the system's ENOENT
    // text.
    FolderLock lock(folder / "missing/app.lock");
    EXPECT_EQ(lock.state(), FolderLock::State::Failed);
    EXPECT_EQ(lock.reason(), "No such file or directory");
}

}  // namespace
