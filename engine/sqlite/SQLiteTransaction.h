#pragma once

namespace tessel {

class SQLiteConnection;

// A transaction for the lifetime of a scope: begun on construction, rolled back on destruction
// unless Commit() was called. Nests like the connection's BeginTransaction (inner ones are
// savepoints). Must not outlive its connection.
class SQLiteTransaction {
public:
    explicit SQLiteTransaction(SQLiteConnection& connection);
    ~SQLiteTransaction();
    SQLiteTransaction(const SQLiteTransaction&) = delete;
    SQLiteTransaction& operator=(const SQLiteTransaction&) = delete;

    // Makes the changes stand (for a nested transaction: part of the outer one). Once only.
    void Commit();
    // Undoes the changes now rather than at the end of the scope.
    void Rollback();
    bool IsActive() const { return active_; }

private:
    SQLiteConnection& connection_;
    bool active_ = true;
};

}  // namespace tessel
