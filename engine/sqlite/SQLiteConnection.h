#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/sqlite/RowLayout.h"
#include "engine/sqlite/RowSchema.h"
#include "engine/sqlite/SQLiteException.h"
#include "engine/sqlite/SQLiteField.h"
#include "engine/sqlite/SQLiteRow.h"
#include "engine/sqlite/SQLiteRowReader.h"
#include "engine/sqlite/SQLiteTransaction.h"
#include "engine/sqlite/SQLiteValue.h"

struct sqlite3;
struct sqlite3_stmt;

namespace tessel {

enum class SQLiteOpenMode {
    ReadWriteCreate,  // creates the file when it does not exist
    ReadWrite,        // the file must exist
    ReadOnly,         // the file must exist; every write fails
    // Read-only, and read as the file itself holds it: no locks and no write-ahead log, so nothing
    // is made beside it. Only for a file that nothing can change while it is open.
    Immutable,
};

// How commits reach storage.
enum class SQLiteJournal {
    // A rollback journal beside the file, deleted at each commit; every commit is synced to storage
    // before it returns (SQLite's default).
    Rollback,
    // A write-ahead log ("-wal" and "-shm" beside the file) with synchronous=NORMAL: a commit is
    // appended to the log without a sync, the log is synced only when it is copied back into the file.
    // A killed process loses no commit; a power cut may lose the last commits, never a part of one,
    // and never damages the file.
    WriteAhead,
};

// What became of a transaction (or of a savepoint nested in one).
enum class TransactionEvent { Begun, Committed, RolledBack };

// What a row copy does with a row whose key the target table already holds.
enum class RowConflict {
    Replace,       // the copied row takes its place
    KeepExisting,  // the stored row stays and the copied one is skipped
};

// One open SQLite database file.
//
// Statements: every operation runs exactly one SQL statement (trailing statements are refused,
// not ignored). Parameters are positional ("?") and bound in order: integers, bool, floating
// point, text, std::optional of those and nullptr/std::nullopt for NULL; their number must match
// the statement's. Values never go into SQL text. Every failure throws SQLiteException; SQLite's
// own message passes through unchanged.
//
// Row types (see RowSchema): results are mapped onto a row type by column name, compared without
// regard to case; result columns without a member are skipped, members without a column keep
// their default. The row operations build their SQL from the row type's schema only, with quoted
// names.
//
// Prepared statements are kept by their SQL text (the most recently used ones, up to
// kKeptStatements) and reset after each use, so a statement run again is not compiled again and a
// kept one holds no lock between uses.
//
// Not thread-safe; use from one thread. Not movable, since transactions refer to it.
class SQLiteConnection {
public:
    // How long a statement waits for a lock that another connection holds (a short write of
    // another process, say) before it fails with "database is locked".
    static constexpr int kBusyTimeoutMilliseconds = 5000;
    // Prepared statements kept for reuse.
    static constexpr std::size_t kKeptStatements = 32;

    // Opens the file and reads its header, so a file that is not a database fails here, with an
    // exception naming the file (SQLiteException::Path).
    SQLiteConnection(const std::filesystem::path& path, SQLiteOpenMode mode);
    ~SQLiteConnection();
    SQLiteConnection(const SQLiteConnection&) = delete;
    SQLiteConnection& operator=(const SQLiteConnection&) = delete;

    const std::filesystem::path& Path() const { return path_; }
    SQLiteOpenMode Mode() const { return mode_; }
    bool IsOpen() const { return db_ != nullptr; }
    // Closes the file, rolling back an open transaction. Any later operation throws.
    void Close();

    // Switches the file's journal (persistent in the file for WriteAhead) and returns the journal now
    // in use: a file that cannot be switched (opened read-only, its folder not writable, another
    // connection open on it when leaving WriteAhead) keeps the one it has.
    SQLiteJournal SetJournal(SQLiteJournal journal);
    SQLiteJournal Journal();

    // Runs a statement that returns no rows (any rows it returns are discarded).
    template <class... Args>
    void Execute(std::string_view sql, const Args&... args) {
        ExecuteValues(sql, MakeParams(args...));
    }
    void ExecuteValues(std::string_view sql, std::span<const SQLiteValue> params);

    // Every result row mapped onto Row.
    template <RowType Row, class... Args>
    std::vector<Row> Query(std::string_view sql, const Args&... args) {
        return QueryValues<Row>(sql, MakeParams(args...));
    }
    template <RowType Row>
    std::vector<Row> QueryValues(std::string_view sql, std::span<const SQLiteValue> params);

    // The first result row, or nothing when the statement returns none.
    template <RowType Row, class... Args>
    std::optional<Row> QueryFirst(std::string_view sql, const Args&... args) {
        return QueryFirstValues<Row>(sql, MakeParams(args...));
    }
    template <RowType Row>
    std::optional<Row> QueryFirstValues(std::string_view sql, std::span<const SQLiteValue> params);

    // Every result row as name → value pairs, for results without a row type.
    template <class... Args>
    std::vector<SQLiteRow> QueryRows(std::string_view sql, const Args&... args) {
        return QueryRowsValues(sql, MakeParams(args...));
    }
    std::vector<SQLiteRow> QueryRowsValues(std::string_view sql, std::span<const SQLiteValue> params);

    // Runs a statement and hands each result row to onRow until it returns false.
    void ForEachRow(std::string_view sql, std::span<const SQLiteValue> params,
                    const std::function<bool(const SQLiteRowReader&)>& onRow);

    // CREATE TABLE IF NOT EXISTS for the row type: its columns in schema order with their
    // declared kinds, the key as INTEGER PRIMARY KEY (AUTOINCREMENT by its policy).
    template <RowType Row>
    void CreateTable() {
        CreateTable(Row::Schema());
    }
    void CreateTable(const RowLayout& layout);

    // Inserts every column. A key of 0 is left to SQLite, and the row receives the new id.
    // Returns the new row's rowid.
    template <RowType Row>
    std::int64_t Insert(Row& row) {
        return InsertRow(row, InsertMode::Insert);
    }
    // As Insert, but a row with the same key replaces the stored one.
    template <RowType Row>
    std::int64_t InsertOrReplace(Row& row) {
        return InsertRow(row, InsertMode::InsertOrReplace);
    }
    // Inserts the rows in order in one transaction: when one fails, none is stored (and no row
    // keeps an id given to it here). Returns the number of rows inserted.
    template <RowType Row>
    std::size_t InsertAll(std::span<Row> rows);
    template <RowType Row>
    std::size_t InsertAll(std::vector<Row>& rows) {
        return InsertAll(std::span<Row>(rows));
    }
    // Writes every non-key column of the stored row with the row's key. Returns the rows changed
    // (0 when no row has that key). Throws for a row type without a key.
    template <RowType Row>
    int Update(const Row& row);
    // Deletes the stored row with the row's key. Returns the rows deleted (0 or 1).
    template <RowType Row>
    int Delete(const Row& row);

    // Transactions nest: the outermost is BEGIN … COMMIT/ROLLBACK, inner ones are savepoints, so an
    // inner rollback undoes only its own part. Use these (or SQLiteTransaction), not BEGIN in SQL.
    //
    // Some failures (a full disk, an I/O error) make SQLite roll the whole transaction back itself,
    // savepoints and all. The transaction is then lost: until its scopes are closed by Rollback (one
    // call for each level begun), a statement that writes, a Commit and a BeginTransaction throw
    // SQLiteException (SQLITE_ABORT_ROLLBACK) rather than write outside the unit; reads still answer
    // from the file.
    void BeginTransaction();
    void Commit();
    void Rollback();
    // Levels begun and not yet closed, a lost transaction's included.
    int TransactionDepth() const { return transactionDepth_; }
    // True while a transaction SQLite rolled back itself waits for its scopes to be closed.
    bool TransactionLost() const { return transactionLost_; }

    std::int64_t LastInsertRowId() const;
    // Rows changed by the most recent INSERT, UPDATE or DELETE.
    int Changes() const;
    // Statements this connection has started so far, each counted once however many rows it gave
    // and whether or not it then failed; shows what a cache saves.
    std::int64_t StatementsRun() const { return statementsRun_; }
    // Called with each failure of a statement run on this connection, just before it is thrown, so
    // that the owner can tell the player when the file stops taking writes (a full disk, say).
    void SetFailureListener(std::function<void(const SQLiteException&)> listener) {
        failureListener_ = std::move(listener);
    }
    // Called when a transaction level has begun, committed or rolled back, with its level (1 for the
    // outermost, 2 for a savepoint inside it, ...), so that the owner can keep what it holds in memory
    // in step with the file. A committed savepoint's writes become part of the level around it. A lost
    // transaction is reported once, as rolled back at level 1, when SQLite rolled it back; closing its
    // scopes reports nothing more.
    void SetTransactionListener(std::function<void(TransactionEvent, int level)> listener) {
        transactionListener_ = std::move(listener);
    }

    // Names of the tables in sqlite_master, in its order.
    std::vector<std::string> TableNames();
    bool TableExists(std::string_view table);
    // Column names of a table from the table-info pragma, in table order; empty when there is none.
    std::vector<std::string> TableColumnNames(std::string_view table);
    void RenameTable(std::string_view from, std::string_view to);
    void DropTable(std::string_view table);
    // Inserts into the target's table the rows of sourceTable, copying the columns both tables have
    // (in source order); conflict says which row wins on a key both hold. Copies nothing when they
    // share no column. Returns rows copied.
    int CopyRows(std::string_view sourceTable, const RowLayout& target,
                 RowConflict conflict = RowConflict::Replace);

    // An SQL identifier in double quotes, embedded quotes doubled. Throws on a NUL character.
    static std::string QuoteIdentifier(std::string_view name);

private:
    enum class InsertMode { Insert, InsertOrReplace };

    template <class... Args>
    static std::vector<SQLiteValue> MakeParams(const Args&... args) {
        std::vector<SQLiteValue> params;
        params.reserve(sizeof...(Args));
        (params.push_back(ToSQLiteValue(args)), ...);
        return params;
    }

    template <RowType Row>
    std::int64_t InsertRow(Row& row, InsertMode mode);
    std::int64_t InsertValues(const RowLayout& layout, std::vector<SQLiteValue>& values, InsertMode mode);
    static std::string InsertSql(const RowLayout& layout, InsertMode mode);
    static std::string UpdateSql(const RowLayout& layout);
    static std::string DeleteSql(const RowLayout& layout);
    static void RequireKey(const RowLayout& layout);
    sqlite3* Handle() const;
    // Tells the failure listener, notes a transaction SQLite has rolled back, and throws.
    [[noreturn]] void Fail(const SQLiteException& error);
    void LoseTransaction();
    // True when the open transaction is lost (noting it when SQLite rolled it back unseen).
    bool TransactionEnded();
    void ThrowIfLost() const;
    struct KeptStatementEntry {
        sqlite3_stmt* statement = nullptr;
        std::uint64_t lastUse = 0;
        bool inUse = false;
    };
    // The kept statement for the text, marked in use; prepared and kept (the least recently used one
    // making room) when there is none. nullptr when the kept one is in use already (a callback running
    // the same text again) or the text holds no statement: the caller prepares one of its own.
    KeptStatementEntry* KeptStatement(std::string_view sql);
    void FinalizeKeptStatements();

    sqlite3* db_ = nullptr;
    std::unordered_map<std::string, KeptStatementEntry> kept_;
    std::uint64_t uses_ = 0;
    std::filesystem::path path_;
    SQLiteOpenMode mode_;
    int transactionDepth_ = 0;
    bool transactionLost_ = false;
    std::int64_t statementsRun_ = 0;
    std::function<void(const SQLiteException&)> failureListener_;
    std::function<void(TransactionEvent, int)> transactionListener_;
};

template <RowType Row>
std::vector<Row> SQLiteConnection::QueryValues(std::string_view sql, std::span<const SQLiteValue> params) {
    const auto& schema = Row::Schema();
    std::vector<Row> rows;
    std::vector<int> mapping;
    ForEachRow(sql, params, [&](const SQLiteRowReader& reader) {
        if (rows.empty()) {
            mapping = schema.MapColumns(reader);
        }
        schema.Read(reader, mapping, rows.emplace_back());
        return true;
    });
    return rows;
}

template <RowType Row>
std::optional<Row> SQLiteConnection::QueryFirstValues(std::string_view sql,
                                                      std::span<const SQLiteValue> params) {
    const auto& schema = Row::Schema();
    std::optional<Row> row;
    ForEachRow(sql, params, [&](const SQLiteRowReader& reader) {
        schema.Read(reader, schema.MapColumns(reader), row.emplace());
        return false;
    });
    return row;
}

template <RowType Row>
std::int64_t SQLiteConnection::InsertRow(Row& row, InsertMode mode) {
    const auto& schema = Row::Schema();
    auto values = schema.Values(row);
    const bool assignsKey = schema.HasKey() && schema.KeyOf(row) == 0;
    const std::int64_t rowId = InsertValues(schema, values, mode);
    if (assignsKey) {
        schema.SetKey(row, rowId);
    }
    return rowId;
}

template <RowType Row>
std::size_t SQLiteConnection::InsertAll(std::span<Row> rows) {
    const auto& schema = Row::Schema();
    std::vector<std::size_t> assigned;
    try {
        SQLiteTransaction transaction(*this);
        for (std::size_t i = 0; i < rows.size(); ++i) {
            if (schema.HasKey() && schema.KeyOf(rows[i]) == 0) {
                assigned.push_back(i);
            }
            Insert(rows[i]);
        }
        transaction.Commit();
    } catch (...) {
        for (std::size_t i : assigned) {
            schema.SetKey(rows[i], 0);
        }
        throw;
    }
    return rows.size();
}

template <RowType Row>
int SQLiteConnection::Update(const Row& row) {
    const auto& schema = Row::Schema();
    RequireKey(schema);
    auto values = schema.Values(row);
    std::vector<SQLiteValue> params;
    params.reserve(values.size());
    for (std::size_t i = 0; i < values.size(); ++i) {
        if (i != *schema.KeyIndex()) {
            params.push_back(std::move(values[i]));
        }
    }
    params.push_back(std::move(values[*schema.KeyIndex()]));
    ExecuteValues(UpdateSql(schema), params);
    return Changes();
}

template <RowType Row>
int SQLiteConnection::Delete(const Row& row) {
    const auto& schema = Row::Schema();
    RequireKey(schema);
    const SQLiteValue key = schema.KeyOf(row);
    ExecuteValues(DeleteSql(schema), std::span<const SQLiteValue>(&key, 1));
    return Changes();
}

}  // namespace tessel
