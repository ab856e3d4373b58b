#pragma once

#include <memory>
#include <optional>
#include <string>

#include "engine/core/Component.h"
#include "engine/sqlite/SQLiteConnection.h"

// Where a store's database file lives.
enum class DatabaseLocation {
    PersistentData,  // a working file in the persistent data folder, made from a shipped copy at first use
    InstalledData,   // the installed file in the data folder, used where it is
};

enum class DatabaseAccess { ReadWrite, ReadOnly };

// The SQLite connection of a store's object, with the file it is configured for.
class DatabaseFile : public tessel::Component {
public:
    std::string fileName;
    DatabaseLocation location = DatabaseLocation::PersistentData;
    // File in the data folder copied into a missing working file; empty when nothing is shipped.
    std::string shippedFileName;
    DatabaseAccess access = DatabaseAccess::ReadWrite;
    // The journal a writable file is opened with; a write-ahead file stays so after it is closed.
    tessel::SQLiteJournal journal = tessel::SQLiteJournal::Rollback;

    // The full path of the database file.
    std::string Path() const;
    // Opens the file once (making the working file first) with its journal; later calls return the
    // same connection. A write-ahead file that cannot be read where it lies (its folder takes no new
    // files) and has no log beside it is opened Immutable. SQLite failures pass through, naming the file.
    // A working file whose path, or a journal's path, holds anything but a plain file is refused
    // before SQLite sees it.
    tessel::SQLiteConnection& Open();
    // Why the working file cannot be opened as one: its path, or the path of one of its journals,
    // holds a folder, a pipe, a device or a link to one of them or to nothing. Empty when it can.
    std::optional<std::string> PathProblem() const;
    // Opens a database in memory in place of the file, for a run that plays without saving: nothing
    // of it is kept, and the file is left as it is.
    tessel::SQLiteConnection& OpenStandIn();
    // Whether the open connection is the stand-in in memory.
    bool standIn() const { return standIn_; }
    // The open connection, or nullptr.
    tessel::SQLiteConnection* Connection() const { return connection_.get(); }
    // Closes the file; SQLite copies a write-ahead log back into it and removes the log.
    void Close();
    // True when a damaged file may be moved aside and replaced (a writable working file).
    bool CanReplaceDamaged() const;
    // Closes the connection (leaving the journal as it is) and renames the file, and its journal files, to
    // <path>.corrupt-<unix time>, so that the next Open starts afresh. Returns the new path.
    std::string MoveDamagedAside();

    void OnDestroy() override { Close(); }

private:
    // The open failed only for want of a write-ahead file's index beside it, and no log is there.
    static bool ReadableOnlyAsItIs(const std::string& path, const tessel::SQLiteException& error);

    std::unique_ptr<tessel::SQLiteConnection> connection_;
    bool standIn_ = false;
};
