/*
 * Checks when PrepareWorkingFile copies a shipped database to its working path and when it leaves
 * things as they are. The tests share a fixture that gives each one fresh paths in a temporary
 * folder; all but one call Ship first to build a one-row database, then compare the returned
 * result with the bytes on disk. A copy is written under a sibling name ending in .partial, so two
 * tests plant a leftover or an obstacle there.
 */
#include "engine/sqlite/PrepareWorkingFile.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "SqliteTestSupport.h"
#include "engine/sqlite/SQLiteConnection.h"

namespace {

namespace fs = std::filesystem;
using sqlite_test::GameResult;
using sqlite_test::ReadFile;
using sqlite_test::TempFolder;
using sqlite_test::WriteFile;
using tessel::PrepareWorkingFile;
using tessel::SQLiteConnection;
using tessel::SQLiteOpenMode;
using tessel::WorkingFileResult;

class SqliteWorkingFile : public ::testing::Test {
protected:
    TempFolder folder;
    fs::path shipped = folder / "shipped.db";
    // The data folder does not exist at the start of a test, so a copy has to create it, and a run
    // that copies nothing can be told by its absence.
    fs::path working = fs::path(folder / "data") / "metrics.bytes";

    void Ship() {
        SQLiteConnection db(shipped, SQLiteOpenMode::ReadWriteCreate);
        db.CreateTable<GameResult>();
        GameResult row;
        row.money = 77;
        db.Insert(row);
    }

    // Nothing but the working file is left in its folder: no temporary copy.
    void ExpectOnlyWorkingFile() {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(working.parent_path())) {
            names.push_back(entry.path().filename().string());
        }
        EXPECT_EQ(names, std::vector<std::string>{"metrics.bytes"});
    }
};

TEST_F(SqliteWorkingFile, FirstUseCopiesTheShippedDatabase) {
    Ship();
    EXPECT_EQ(PrepareWorkingFile(shipped, working), WorkingFileResult::Copied);
    EXPECT_EQ(ReadFile(working), ReadFile(shipped));
    ExpectOnlyWorkingFile();
    SQLiteConnection db(working, SQLiteOpenMode::ReadWrite);
    EXPECT_EQ(db.Query<GameResult>("SELECT * FROM game_results").at(0).money, 77);
}

TEST_F(SqliteWorkingFile, ExistingWorkingFileIsNeverReplaced) {
    Ship();
    ASSERT_EQ(PrepareWorkingFile(shipped, working), WorkingFileResult::Copied);
    {
        // The inner scope ends this connection before the file is read below. Changing money from
        // 77 to 1 makes the working file differ from the shipped one, so a second copy would show
        // up in the comparison.
        SQLiteConnection db(working, SQLiteOpenMode::ReadWrite);
        db.Execute("UPDATE game_results SET money = 1");
    }
    const std::string played = ReadFile(working);

    EXPECT_EQ(PrepareWorkingFile(shipped, working), WorkingFileResult::AlreadyPresent);
    EXPECT_EQ(ReadFile(working), played);
}

TEST_F(SqliteWorkingFile, ExistingWorkingFileIsKeptEvenWhenItIsNoDatabase) {
    Ship();
    fs::create_directories(working.parent_path());
    WriteFile(working, "the player's file");
    // Presence alone decides: the content is not checked, so even plain text counts as the
    // player's file and survives.
    EXPECT_EQ(PrepareWorkingFile(shipped, working), WorkingFileResult::AlreadyPresent);
    EXPECT_EQ(ReadFile(working), "the player's file");
}

TEST_F(SqliteWorkingFile, MissingShippedFileCopiesNothing) {
    EXPECT_EQ(PrepareWorkingFile(shipped, working), WorkingFileResult::NoShippedFile);
    EXPECT_FALSE(fs::exists(working.parent_path()));
}

TEST_F(SqliteWorkingFile, LeftoverOfAnInterruptedCopyIsReplaced) {
    Ship();
    fs::create_directories(working.parent_path());
    fs::path partial = working;
    partial += ".partial";
    // The planted text is shorter than a database, so the byte comparison below fails if the old
    // partial content is reused or appended to.
    WriteFile(partial, "half a cop");
    EXPECT_EQ(PrepareWorkingFile(shipped, working), WorkingFileResult::Copied);
    EXPECT_EQ(ReadFile(working), ReadFile(shipped));
    ExpectOnlyWorkingFile();
}

TEST_F(SqliteWorkingFile, FailedCopyLeavesNoWorkingFile) {
    Ship();
    fs::path partial = working;
    partial += ".partial";
    fs::create_directories(partial);  // the copy cannot be written there, whatever the rights
    try {
        PrepareWorkingFile(shipped, working);
        FAIL() << "copy into a folder succeeded";
    } catch (const fs::filesystem_error& error) {
        // The error names the partial path, not the final one, which shows that the failure came
        // before anything was put at the working path.
        EXPECT_EQ(error.path1(), partial);
    }
    EXPECT_FALSE(fs::exists(working));
}

}  // namespace
