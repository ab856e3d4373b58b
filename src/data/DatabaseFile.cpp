/*
 * Opens, closes and sets aside one SQLite file, holding at most one connection at a time. Open
 * creates the connection on demand, while Close and MoveDamagedAside destroy it, so a reference
 * obtained from Open must not be used after either. Path is worked out anew from the public fields
 * on each call, so changing them while the file is open makes Path name a file other than the
 * connected one.
 */
#include "data/DatabaseFile.h"

#include <chrono>
#include <filesystem>
#include <stdexcept>
#include <system_error>

#include "engine/core/Debug.h"
#include "engine/platform/Application.h"
#include "engine/sqlite/PrepareWorkingFile.h"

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
    // The copy has to come before the connection, because ReadWriteCreate would otherwise create
    // an empty database at this path.
    if (location == DatabaseLocation::PersistentData && !shippedFileName.empty()) {
        tessel::PrepareWorkingFile(tessel::Application::dataPath() + "/" + shippedFileName, path);
    }
    const auto mode = access == DatabaseAccess::ReadOnly ? tessel::SQLiteOpenMode::ReadOnly
                                                         : tessel::SQLiteOpenMode::ReadWriteCreate;
    auto connection = std::make_unique<tessel::SQLiteConnection>(path, mode);
    if (access == DatabaseAccess::ReadWrite) {
        connection->SetJournal(journal);
    }
    // Stored only once SetJournal has returned: if that throws, the local pointer closes the
    // connection and the next Open starts again from the beginning.
    connection_ = std::move(connection);
    return *connection_;
}

void DatabaseFile::Close() {
    if (connection_ && journal == tessel::SQLiteJournal::WriteAhead) {
        try {
            // The log is copied into the file and removed; the file is then read as any other.
            connection_->SetJournal(tessel::SQLiteJournal::Rollback);
        } catch (const tessel::SQLiteException& error) {
            // A failed switch is logged and not passed on, so the connection is still closed
            // below.
            tessel::Debug::LogWarning("Database file '" + Path() +
                                      "' keeps its write-ahead log: " + error.Message());
        }
    }
    connection_.reset();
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
