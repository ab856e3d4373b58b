#pragma once

#include <memory>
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
    // The journal a writable file is opened with. A write-ahead file is switched back to a rollback
    // journal when it is closed, so that between runs it can be read where it cannot be written.
    tessel::SQLiteJournal journal = tessel::SQLiteJournal::Rollback;

    // The full path of the database file.
    std::string Path() const;
    // Opens the file once (making the working file first) with its journal; later calls return the
    // same connection. SQLite failures pass through, naming the file.
    tessel::SQLiteConnection& Open();
    // The open connection, or nullptr.
    tessel::SQLiteConnection* Connection() const { return connection_.get(); }
    // Switches a write-ahead file back to a rollback journal when it can, then closes it.
    void Close();
    // True when a damaged file may be moved aside and replaced (a writable working file).
    bool CanReplaceDamaged() const;
    // Closes the connection (leaving the journal as it is) and renames the file, and its journal files, to
    // <path>.corrupt-<unix time>, so that the next Open starts afresh. Returns the new path.
    std::string MoveDamagedAside();

    void OnDestroy() override { Close(); }

private:
    std::unique_ptr<tessel::SQLiteConnection> connection_;
};
