/*
 * Ties a connection's transaction to a C++ scope. The active flag records whether the destructor
 * still has to roll back, and a second Commit() or Rollback() after a completed one throws Misuse.
 */
#include "engine/sqlite/SQLiteTransaction.h"

#include <exception>

#include "engine/core/Debug.h"
#include "engine/sqlite/SQLiteConnection.h"
#include "engine/sqlite/SQLiteException.h"

namespace tessel {

SQLiteTransaction::SQLiteTransaction(SQLiteConnection& connection) : connection_(connection) {
    connection_.BeginTransaction();
}

SQLiteTransaction::~SQLiteTransaction() {
    if (!active_) {
        return;
    }
    try {
        connection_.Rollback();
    } catch (const std::exception& error) {
        // Destructors run while an exception may be in flight; the failure can only be logged.
        Debug::LogError(Debug::Concat("SQLite rollback failed: ", error.what()));
    }
}

void SQLiteTransaction::Commit() {
    if (!active_) {
        throw SQLiteException(static_cast<int>(SQLiteResult::Misuse), "transaction is no longer active");
    }
    // The flag falls only after the commit returns: if it throws, the transaction stays active and
    // the destructor rolls it back.
    connection_.Commit();
    active_ = false;
}

void SQLiteTransaction::Rollback() {
    if (!active_) {
        throw SQLiteException(static_cast<int>(SQLiteResult::Misuse), "transaction is no longer active");
    }
    // Cleared first, so a rollback that throws is not tried again by the destructor.
    active_ = false;
    connection_.Rollback();
}

}  // namespace tessel
