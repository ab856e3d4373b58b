#include "data/DatabaseFile.h"

#include <chrono>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <system_error>

#include "engine/platform/Application.h"
#include "engine/sqlite/PrepareWorkingFile.h"
#include "engine/sqlite/SQLiteException.h"

namespace fs = std::filesystem;

std::string DatabaseFile::Path() const {
    const std::string folder = location == DatabaseLocation::PersistentData
                                   ? tessel::Application::persistentDataPath()
                                   : tessel::Application::dataPath();
    return folder + "/" + fileName;
}

tessel::SQLiteConnection& DatabaseFile::Open() {
    if (connection_) {
        return *connection_;
    }
    const std::string path = Path();
    if (CanReplaceDamaged()) {
        // SQLite would wait on a pipe, write into /dev/null or make the file a dangling link points at.
        if (const auto problem = PathProblem()) {
            throw tessel::SQLiteException(static_cast<int>(tessel::SQLiteResult::CannotOpen), *problem, path);
        }
    }
    if (location == DatabaseLocation::PersistentData && !shippedFileName.empty()) {
        tessel::PrepareWorkingFile(tessel::Application::dataPath() + "/" + shippedFileName, path);
    }
    const auto mode = access == DatabaseAccess::ReadOnly ? tessel::SQLiteOpenMode::ReadOnly
                                                         : tessel::SQLiteOpenMode::ReadWriteCreate;
    std::unique_ptr<tessel::SQLiteConnection> connection;
    try {
        connection = std::make_unique<tessel::SQLiteConnection>(path, mode);
    } catch (const tessel::SQLiteException& error) {
        if (!ReadableOnlyAsItIs(path, error)) {
            throw;
        }
        connection = std::make_unique<tessel::SQLiteConnection>(path, tessel::SQLiteOpenMode::Immutable);
    }
    if (access == DatabaseAccess::ReadWrite && connection->Mode() != tessel::SQLiteOpenMode::Immutable) {
        connection->SetJournal(journal);
    }
    connection_ = std::move(connection);
    return *connection_;
}

std::optional<std::string> DatabaseFile::PathProblem() const {
    const std::string path = Path();
    for (const char* suffix : {"", "-journal", "-wal", "-shm"}) {
        const std::string part = path + suffix;
        std::error_code error;
        const fs::file_status link = fs::symlink_status(part, error);
        if (error || link.type() == fs::file_type::not_found) {
            continue;
        }
        const fs::file_status target = fs::status(part, error);
        if (target.type() == fs::file_type::not_found) {
            return "'" + part + "' is a link to nothing";
        }
        if (target.type() != fs::file_type::regular) {
            return "'" + part + "' is not a regular file";
        }
    }
    return std::nullopt;
}

tessel::SQLiteConnection& DatabaseFile::OpenStandIn() {
    connection_ =
        std::make_unique<tessel::SQLiteConnection>(":memory:", tessel::SQLiteOpenMode::ReadWriteCreate);
    standIn_ = true;
    return *connection_;
}

bool DatabaseFile::ReadableOnlyAsItIs(const std::string& path, const tessel::SQLiteException& error) {
    // SQLite makes a write-ahead file's shared index beside it before its first read; where that
    // cannot be made, a file without a log beside it holds all it has, so it is read as it is.
    const auto code = error.Code();
    if (code != tessel::SQLiteResult::ReadOnly && code != tessel::SQLiteResult::CannotOpen) {
        return false;
    }
    std::error_code missing;
    const auto logSize = fs::file_size(path + "-wal", missing);
    if (!missing && logSize > 0) {
        return false;
    }
    std::ifstream file(path, std::ios::binary);
    char header[20] = {};
    // Bytes 18 and 19 of the header: the file's write and read versions, 2 for write-ahead.
    return file.read(header, sizeof header) && header[18] == 2 && header[19] == 2;
}

void DatabaseFile::Close() {
    // The file stays in write-ahead mode between runs: switching the journal at every open and close
    // cost seven syncs a file. SQLite copies the log back into the file when it closes it.
    connection_.reset();
    standIn_ = false;
}

bool DatabaseFile::CanReplaceDamaged() const {
    return location == DatabaseLocation::PersistentData && access == DatabaseAccess::ReadWrite;
}

std::string DatabaseFile::MoveDamagedAside() {
    if (!CanReplaceDamaged()) {
        throw std::logic_error("the database file " + Path() + " is not a working file that may be replaced");
    }
    // Close would first try to change the journal of the damaged file; a plain reset skips that.
    // The file must be closed before the rename, which Windows refuses for a file SQLite holds
    // open.
    connection_.reset();
    const std::string path = Path();
    const auto now =
        std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch())
            .count();
    std::string aside = path + ".corrupt-" + std::to_string(now);
    // Keeps names distinct within one second: if the name ending in .corrupt-1700000000 is taken,
    // the next one tried ends in .corrupt-1700000000-1.
    for (int n = 1; fs::exists(aside); ++n) {
        aside = path + ".corrupt-" + std::to_string(now) + "-" + std::to_string(n);
    }
    fs::rename(path, aside);
    // A journal left beside the damaged file must not be replayed into the new one.
    for (const char* suffix : {"-journal", "-wal", "-shm"}) {
        std::error_code missing;
        if (fs::exists(path + suffix, missing)) {
            fs::rename(path + suffix, aside + suffix);
        }
    }
    return aside;
}
