/*
 * Runs SQL on one SQLite database and keeps a count of nested transactions in step with what
 * SQLite itself has done. ForEachRow is the central path: it takes a kept prepared statement or
 * prepares its own, binds the values, steps, and hands each result row to a callback. The table
 * helpers build their SQL from a RowLayout, quoting names and binding values as parameters.
 * transactionDepth_ and transactionLost_ are shared by the run path and the transaction methods,
 * so a rollback made by SQLite is noticed by whichever of them meets it first.
 */
#include "engine/sqlite/SQLiteConnection.h"

#include <sqlite3.h>

#include <optional>
#include <utility>

namespace tessel {

namespace {

// Throws directly instead of going through Fail, so the failure listener does not hear of misuse.
[[noreturn]] void ThrowMisuse(const std::string& message) {
    throw SQLiteException(SQLITE_MISUSE, message);
}

int OpenFlags(SQLiteOpenMode mode) {
    switch (mode) {
        case SQLiteOpenMode::ReadWriteCreate:
            return SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE;
        case SQLiteOpenMode::ReadWrite:
            return SQLITE_OPEN_READWRITE;
        case SQLiteOpenMode::ReadOnly:
            return SQLITE_OPEN_READONLY;
        case SQLiteOpenMode::Immutable:
            return SQLITE_OPEN_READONLY | SQLITE_OPEN_URI;
    }
    // Reached only by a value outside the enumerators; the mode that cannot write is the fallback.
    return SQLITE_OPEN_READONLY;
}

// The name SQLite opens: the path itself, or for an immutable file a URI saying so.
std::string OpenName(const std::filesystem::path& path, SQLiteOpenMode mode) {
    if (mode != SQLiteOpenMode::Immutable) {
        return path.string();
    }
    std::string uri = "file:";
    for (const char c : path.string()) {
        // In a URI these three would start an escape, the query or the fragment, so they are
        // written as % and two hex digits. For example "50%#1.db" becomes
        // "file:50%25%231.db?immutable=1".
        if (c == '%' || c == '?' || c == '#') {
            static constexpr char kHex[] = "0123456789ABCDEF";
            uri += '%';
            uri += kHex[static_cast<unsigned char>(c) >> 4];
            uri += kHex[static_cast<unsigned char>(c) & 0xf];
        } else {
            uri += c;
        }
    }
    return uri + "?immutable=1";
}

// Named after the depth before the savepoint is opened: BeginTransaction at depth 1 makes tessel_1
// and goes to depth 2, so Commit and Rollback must pass depth - 1 to reach the same name.
std::string SavepointName(int depth) {
    return "tessel_" + std::to_string(depth);
}

// Prepares the one statement of the text; nullptr for a text holding only blanks and comments.
sqlite3_stmt* PrepareOne(sqlite3* db, std::string_view sql, unsigned flags) {
    sqlite3_stmt* statement = nullptr;
    const char* tail = nullptr;
    // SQLite compiles the first statement only and leaves tail just behind it.
    if (sqlite3_prepare_v3(db, sql.data(), static_cast<int>(sql.size()), flags, &statement, &tail) !=
        SQLITE_OK) {
        throw SQLiteException(sqlite3_extended_errcode(db), sqlite3_errmsg(db));
    }
    const auto rest = sql.substr(static_cast<std::size_t>(tail - sql.data()));
    sqlite3_stmt* next = nullptr;
    // Compiling the remainder tells a harmless tail from a second statement: "SELECT 1; -- done"
    // yields no statement and passes, "SELECT 1; SELECT 2" yields one and is refused. A remainder
    // that does not compile is refused too, for instance one naming a table the first statement
    // was to create.
    const int rc = sqlite3_prepare_v2(db, rest.data(), static_cast<int>(rest.size()), &next, nullptr);
    sqlite3_finalize(next);
    if (rc != SQLITE_OK || next != nullptr) {
        // A second statement would otherwise be dropped without a word.
        sqlite3_finalize(statement);
        ThrowMisuse("only one SQL statement can be run at a time");
    }
    return statement;
}

// One prepared statement, finalized when it goes out of scope.
class Statement {
public:
    Statement(sqlite3* db, std::string_view sql) : statement_(PrepareOne(db, sql, 0)) {}
    ~Statement() { sqlite3_finalize(statement_); }
    // Not copyable, since two owners would finalize the same statement twice.
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    // Null for a text holding only blanks and comments.
    sqlite3_stmt* Get() const { return statement_; }

private:
    sqlite3_stmt* statement_ = nullptr;
};

void Bind(sqlite3* db, sqlite3_stmt* statement, std::span<const SQLiteValue> params) {
    const int expected = sqlite3_bind_parameter_count(statement);
    // Checked up front because SQLite reads an unbound parameter as NULL without an error. The
    // count is the highest parameter number, so a text using ?1 twice takes one value.
    if (static_cast<std::size_t>(expected) != params.size()) {
        ThrowMisuse("statement takes " + std::to_string(expected) + " parameters, " +
                    std::to_string(params.size()) + " given");
    }
    for (std::size_t i = 0; i < params.size(); ++i) {
        // SQLite numbers parameters from 1, the span from 0.
        const int index = static_cast<int>(i) + 1;
        const SQLiteValue& value = params[i];
        int rc = SQLITE_OK;
        if (const auto* integer = std::get_if<std::int64_t>(&value)) {
            rc = sqlite3_bind_int64(statement, index, *integer);
        } else if (const auto* real = std::get_if<double>(&value)) {
            rc = sqlite3_bind_double(statement, index, *real);
        } else if (const auto* text = std::get_if<std::string>(&value)) {
            // SQLITE_TRANSIENT makes SQLite take its own copy, so the text need not outlive this
            // call.
            rc = sqlite3_bind_text64(statement, index, text->data(), text->size(), SQLITE_TRANSIENT,
                                     SQLITE_UTF8);
        } else {
            // Whatever is not an integer, a double or text is bound as NULL.
            rc = sqlite3_bind_null(statement, index);
        }
        if (rc != SQLITE_OK) {
            throw SQLiteException(sqlite3_extended_errcode(db), sqlite3_errmsg(db));
        }
    }
}

std::string JoinQuoted(const std::vector<std::string>& names) {
    std::string list;
    for (const auto& name : names) {
        if (!list.empty()) {
            list += ", ";
        }
        list += SQLiteConnection::QuoteIdentifier(name);
    }
    return list;
}

}  // namespace

SQLiteConnection::SQLiteConnection(const std::filesystem::path& path, SQLiteOpenMode mode)
    : path_(path), mode_(mode) {
    sqlite3* db = nullptr;
    int rc = sqlite3_open_v2(OpenName(path, mode).c_str(), &db, OpenFlags(mode), nullptr);
    if (rc == SQLITE_OK) {
        sqlite3_extended_result_codes(db, 1);
        // Set before the first read below, so that a file locked by another connection is waited
        // for instead of failing at once.
        sqlite3_busy_timeout(db, SQLiteConnection::kBusyTimeoutMilliseconds);
        // SQLite reads the file only when it first needs to; make a bad file fail now.
        rc = sqlite3_exec(db, "SELECT count(*) FROM sqlite_master", nullptr, nullptr, nullptr);
    }
    if (rc != SQLITE_OK) {
        // Code and message belong to the handle and must be read before it is closed. SQLite
        // usually returns a handle even when opening fails; without one only rc is left to
        // describe the error.
        const std::string message = db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
        const int code = db ? sqlite3_extended_errcode(db) : rc;
        // Closed by hand because the destructor does not run for an object whose constructor
        // throws.
        sqlite3_close_v2(db);
        throw SQLiteException(code, message, path.string());
    }
    db_ = db;
}

SQLiteConnection::~SQLiteConnection() {
    FinalizeKeptStatements();
    // After Close this is a null handle, which SQLite ignores.
    sqlite3_close_v2(db_);
}

void SQLiteConnection::Close() {
    // Before the close: a statement left unfinalized would keep the file open after it.
    FinalizeKeptStatements();
    sqlite3_close_v2(db_);
    db_ = nullptr;
    // Closing undoes an open transaction, so the scope count starts again from zero. The
    // transaction listener is not told.
    transactionDepth_ = 0;
    transactionLost_ = false;
}

void SQLiteConnection::FinalizeKeptStatements() {
    for (auto& [sql, entry] : kept_) {
        sqlite3_finalize(entry.statement);
    }
    kept_.clear();
}

// Hands out the cached statement for this exact text, marked as in use; the caller must reset it
// and clear inUse when done. Returns nullptr when the statement is already running or the text
// holds no statement, and the caller then prepares its own.
SQLiteConnection::KeptStatementEntry* SQLiteConnection::KeptStatement(std::string_view sql) {
    std::string key(sql);
    const auto found = kept_.find(key);
    if (found != kept_.end()) {
        // Happens when a row callback runs the same SQL again: sharing the statement would disturb
        // the outer loop's position.
        if (found->second.inUse) {
            return nullptr;
        }
        found->second.inUse = true;
        found->second.lastUse = ++uses_;
        return &found->second;
    }
    sqlite3_stmt* statement = PrepareOne(Handle(), sql, SQLITE_PREPARE_PERSISTENT);
    if (statement == nullptr) {
        return nullptr;
    }
    // Makes room by dropping the least recently used idle statement. Those in use are passed over
    // because a loop is still stepping them; if all are in use nothing is dropped and the cache
    // grows past its limit.
    if (kept_.size() >= kKeptStatements) {
        auto oldest = kept_.end();
        for (auto it = kept_.begin(); it != kept_.end(); ++it) {
            if (!it->second.inUse && (oldest == kept_.end() || it->second.lastUse < oldest->second.lastUse)) {
                oldest = it;
            }
        }
        if (oldest != kept_.end()) {
            sqlite3_finalize(oldest->second.statement);
            kept_.erase(oldest);
        }
    }
    return &kept_.emplace(std::move(key), KeptStatementEntry{statement, ++uses_, true}).first->second;
}

SQLiteJournal SQLiteConnection::Journal() {
    std::string mode;
    ForEachRow("PRAGMA journal_mode", {}, [&mode](const SQLiteRowReader& reader) {
        mode = reader.Text(0);
        return false;
    });
    // Every mode other than "wal" counts as Rollback.
    return mode == "wal" ? SQLiteJournal::WriteAhead : SQLiteJournal::Rollback;
}

// Asks for a journal mode and returns the one really in force, which may still be the old one. A
// refusal is not thrown, so callers have to compare the result with what they asked for.
SQLiteJournal SQLiteConnection::SetJournal(SQLiteJournal journal) {
    sqlite3* db = Handle();
    const bool writeAhead = journal == SQLiteJournal::WriteAhead;
    // Leaving the log needs the file to itself; another connection on it is not waited for.
    if (!writeAhead) {
        sqlite3_busy_timeout(db, 0);
    }
    try {
        ExecuteValues(writeAhead ? "PRAGMA journal_mode = WAL" : "PRAGMA journal_mode = DELETE", {});
    } catch (const SQLiteException& refused) {
        // Only a damaged file is passed on, with the normal wait restored first. Any other refusal
        // falls through to reading the mode back.
        if (refused.IsDamagedFile()) {
            sqlite3_busy_timeout(db, kBusyTimeoutMilliseconds);
            throw;
        }
    }
    sqlite3_busy_timeout(db, kBusyTimeoutMilliseconds);
    // Read back instead of assumed, since the synchronous setting must fit the mode that is really
    // active.
    const SQLiteJournal now = Journal();
    Execute(now == SQLiteJournal::WriteAhead ? "PRAGMA synchronous = NORMAL" : "PRAGMA synchronous = FULL");
    return now;
}

sqlite3* SQLiteConnection::Handle() const {
    if (db_ == nullptr) {
        ThrowMisuse("database connection is closed");
    }
    return db_;
}

// Reports a failed run and then throws it. The listener hears of the failure before any notice
// that the transaction was rolled back.
void SQLiteConnection::Fail(const SQLiteException& error) {
    if (failureListener_) {
        failureListener_(error);
    }
    // Some failures (a full disk, an I/O error) make SQLite roll the whole transaction back itself.
    if (transactionDepth_ > 0 && !transactionLost_ && sqlite3_get_autocommit(db_) != 0) {
        LoseTransaction();
    }
    throw error;
}

void SQLiteConnection::LoseTransaction() {
    // The depth stays as it is, because the callers' scopes are still open and each must still be
    // ended. The event carries depth 1 since the whole transaction is gone, not just the innermost
    // scope.
    transactionLost_ = true;
    if (transactionListener_) {
        transactionListener_(TransactionEvent::RolledBack, 1);
    }
}

void SQLiteConnection::ThrowIfLost() const {
    if (transactionLost_) {
        throw SQLiteException(
            SQLITE_ABORT_ROLLBACK,
            "transaction was rolled back after an earlier failure; end it before writing again");
    }
}

// Runs one statement and calls onRow for each result row until it returns false or the rows end.
// Only failures while stepping go through Fail; errors in preparing or binding are thrown
// directly.
void SQLiteConnection::ForEachRow(std::string_view sql, std::span<const SQLiteValue> params,
                                  const std::function<bool(const SQLiteRowReader&)>& onRow) {
    sqlite3* db = Handle();
    KeptStatementEntry* kept = KeptStatement(sql);
    std::optional<Statement> own;
    // A null kept entry has two causes, a statement already in use or a blank text. Preparing
    // again settles which: a blank text gives null here as well.
    sqlite3_stmt* statement = kept != nullptr ? kept->statement : own.emplace(db, sql).Get();
    if (statement == nullptr) {
        if (!params.empty()) {
            ThrowMisuse("statement takes 0 parameters, " + std::to_string(params.size()) + " given");
        }
        return;
    }
    // A kept statement is reset however the run ends, which also ends the read it holds.
    struct Release {
        KeptStatementEntry* kept;
        void Now() {
            // Clearing kept makes a second call do nothing. That matters after a failure, when a
            // listener may already have taken the entry for a run of its own before the destructor
            // gets here.
            if (kept != nullptr) {
                sqlite3_reset(kept->statement);
                sqlite3_clear_bindings(kept->statement);
                kept->inUse = false;
                kept = nullptr;
            }
        }
        ~Release() { Now(); }
    } release{kept};
    // Outside a transaction a write would be stored on its own, apart from the unit it belongs to.
    if (transactionLost_ && !sqlite3_stmt_readonly(statement)) {
        ThrowIfLost();
    }
    Bind(db, statement, params);
    ++statementsRun_;
    const SQLiteRowReader reader(statement);
    while (true) {
        const int rc = sqlite3_step(statement);
        if (rc == SQLITE_DONE) {
            return;
        }
        if (rc != SQLITE_ROW) {
            // The error is copied before the statement is released, as later calls on the
            // connection can replace its code and message.
            const SQLiteException error(sqlite3_extended_errcode(db), sqlite3_errmsg(db));
            // Ended before anyone hears of the failure, since they may run statements of their own.
            release.Now();
            own.reset();
            Fail(error);
        }
        if (!onRow(reader)) {
            return;
        }
    }
}

void SQLiteConnection::ExecuteValues(std::string_view sql, std::span<const SQLiteValue> params) {
    ForEachRow(sql, params, [](const SQLiteRowReader&) { return true; });
}

std::vector<SQLiteRow> SQLiteConnection::QueryRowsValues(std::string_view sql,
                                                         std::span<const SQLiteValue> params) {
    std::vector<SQLiteRow> rows;
    ForEachRow(sql, params, [&rows](const SQLiteRowReader& reader) {
        SQLiteRow& row = rows.emplace_back();
        for (int column = 0; column < reader.ColumnCount(); ++column) {
            row.Add(std::string(reader.ColumnName(column)), reader.Value(column));
        }
        return true;
    });
    return rows;
}

// Leaves an existing table of that name as it is, even when its columns differ from the layout.
void SQLiteConnection::CreateTable(const RowLayout& layout) {
    std::string columns;
    for (std::size_t i = 0; i < layout.Columns().size(); ++i) {
        const ColumnLayout& column = layout.Columns()[i];
        if (!columns.empty()) {
            columns += ", ";
        }
        columns += QuoteIdentifier(column.name);
        // Without a key the index is empty and equals no i, so all columns are plain. The exact
        // words INTEGER PRIMARY KEY make the column SQLite's row id, which lets it assign ids and
        // report them as the last inserted row id.
        if (layout.KeyIndex() == i) {
            columns += " INTEGER PRIMARY KEY";
            if (layout.Policy() == KeyPolicy::AutoIncrement) {
                columns += " AUTOINCREMENT";
            }
        } else {
            columns += ' ';
            columns += ColumnTypeName(column.kind);
        }
    }
    Execute("CREATE TABLE IF NOT EXISTS " + QuoteIdentifier(layout.TableName()) + " (" + columns + ")");
}

// Gives one mark per column in layout order, so values must come in that order, key included.
// Columns id and score of table runs give INSERT INTO "runs" ("id", "score") VALUES (?, ?).
std::string SQLiteConnection::InsertSql(const RowLayout& layout, InsertMode mode) {
    std::string names;
    std::string marks;
    for (const ColumnLayout& column : layout.Columns()) {
        if (!names.empty()) {
            names += ", ";
            marks += ", ";
        }
        names += QuoteIdentifier(column.name);
        marks += '?';
    }
    const char* verb = mode == InsertMode::InsertOrReplace ? "INSERT OR REPLACE INTO " : "INSERT INTO ";
    return verb + QuoteIdentifier(layout.TableName()) + " (" + names + ") VALUES (" + marks + ")";
}

std::int64_t SQLiteConnection::InsertValues(const RowLayout& layout, std::vector<SQLiteValue>& values,
                                            InsertMode mode) {
    // A key of 0 means no id yet and is sent as NULL, for which SQLite picks a new id; sent as 0
    // it would be stored as id 0. The change is made in the caller's vector. A key such as 42 is
    // kept and comes back as the result.
    if (const auto key = layout.KeyIndex()) {
        const auto* id = std::get_if<std::int64_t>(&values[*key]);
        if (id != nullptr && *id == 0) {
            values[*key] = nullptr;
        }
    }
    ExecuteValues(InsertSql(layout, mode), values);
    return LastInsertRowId();
}

// The layout must have a key, since the index is used unchecked here and in DeleteSql; RequireKey
// is the test for it. Parameters are the other columns in layout order, then the key last: columns
// id, a, b take a, b, id.
std::string SQLiteConnection::UpdateSql(const RowLayout& layout) {
    const std::string key = QuoteIdentifier(layout.Columns()[*layout.KeyIndex()].name);
    std::string assignments;
    for (std::size_t i = 0; i < layout.Columns().size(); ++i) {
        if (i == *layout.KeyIndex()) {
            continue;
        }
        if (!assignments.empty()) {
            assignments += ", ";
        }
        assignments += QuoteIdentifier(layout.Columns()[i].name) + " = ?";
    }
    if (assignments.empty()) {
        // SET cannot be empty, so a table with only a key assigns the key to itself. The statement
        // still takes one parameter and still counts the matching row as changed.
        assignments = key + " = " + key;
    }
    return "UPDATE " + QuoteIdentifier(layout.TableName()) + " SET " + assignments + " WHERE " + key + " = ?";
}

std::string SQLiteConnection::DeleteSql(const RowLayout& layout) {
    return "DELETE FROM " + QuoteIdentifier(layout.TableName()) + " WHERE " +
           QuoteIdentifier(layout.Columns()[*layout.KeyIndex()].name) + " = ?";
}

void SQLiteConnection::RequireKey(const RowLayout& layout) {
    if (!layout.KeyIndex()) {
        ThrowMisuse("row type " + layout.TableName() + " has no key column");
    }
}

// Also finds a transaction that ended without a failure being seen, such as by a ROLLBACK run as
// plain SQL. The first call to notice it records the loss and tells the listener; later calls just
// report it.
bool SQLiteConnection::TransactionEnded() {
    if (transactionDepth_ > 0 && !transactionLost_ && sqlite3_get_autocommit(Handle()) != 0) {
        LoseTransaction();
    }
    return transactionLost_;
}

void SQLiteConnection::BeginTransaction() {
    // Brings transactionLost_ up to date first; otherwise a savepoint could be opened where no
    // transaction exists any more.
    TransactionEnded();
    ThrowIfLost();
    if (transactionDepth_ == 0) {
        Execute("BEGIN");
    } else {
        Execute("SAVEPOINT " + SavepointName(transactionDepth_));
    }
    // Counted only once the statement has succeeded, so a failed BEGIN leaves the depth unchanged.
    ++transactionDepth_;
    if (transactionListener_) {
        transactionListener_(TransactionEvent::Begun, transactionDepth_);
    }
}

void SQLiteConnection::Commit() {
    if (transactionDepth_ == 0) {
        ThrowMisuse("no transaction is open");
    }
    TransactionEnded();
    ThrowIfLost();
    if (transactionDepth_ == 1) {
        Execute("COMMIT");
    } else {
        // Releasing a savepoint only merges its changes into the enclosing scope; they are stored
        // when the outermost scope commits.
        Execute("RELEASE " + SavepointName(transactionDepth_ - 1));
    }
    // Not reached when COMMIT fails, for example on a busy file, so the scope stays open and can
    // still be rolled back.
    --transactionDepth_;
    if (transactionListener_) {
        transactionListener_(TransactionEvent::Committed, transactionDepth_ + 1);
    }
}

void SQLiteConnection::Rollback() {
    if (transactionDepth_ == 0) {
        ThrowMisuse("no transaction is open");
    }
    if (TransactionEnded()) {
        // Undone already, and its owner told so: only the scopes are left to close.
        if (--transactionDepth_ == 0) {
            transactionLost_ = false;
        }
        return;
    }
    if (transactionDepth_ == 1) {
        Execute("ROLLBACK");
    } else {
        const std::string name = SavepointName(transactionDepth_ - 1);
        Execute("ROLLBACK TO " + name);
        // ROLLBACK TO undoes the changes but leaves the savepoint open, so it has to be released
        // as well.
        Execute("RELEASE " + name);
    }
    --transactionDepth_;
    if (transactionListener_) {
        transactionListener_(TransactionEvent::RolledBack, transactionDepth_ + 1);
    }
}

std::int64_t SQLiteConnection::LastInsertRowId() const {
    return sqlite3_last_insert_rowid(Handle());
}

int SQLiteConnection::Changes() const {
    return sqlite3_changes(Handle());
}

std::vector<std::string> SQLiteConnection::TableNames() {
    std::vector<std::string> names;
    // SQLite's own tables are listed too, such as sqlite_sequence once a table uses AUTOINCREMENT.
    ForEachRow("SELECT name FROM sqlite_master WHERE type = 'table'", {},
               [&names](const SQLiteRowReader& reader) {
                   names.push_back(reader.Text(0));
                   return true;
               });
    return names;
}

bool SQLiteConnection::TableExists(std::string_view table) {
    bool found = false;
    const SQLiteValue name = std::string(table);
    // SQLite ignores ASCII case in table names but not when comparing text, hence NOCASE: "Games"
    // finds "games".
    ForEachRow("SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = ? COLLATE NOCASE",
               std::span<const SQLiteValue>(&name, 1), [&found](const SQLiteRowReader&) {
                   found = true;
                   return false;
               });
    return found;
}

std::vector<std::string> SQLiteConnection::TableColumnNames(std::string_view table) {
    std::vector<std::string> names;
    const SQLiteValue name = std::string(table);
    ForEachRow("SELECT name FROM pragma_table_info(?)", std::span<const SQLiteValue>(&name, 1),
               [&names](const SQLiteRowReader& reader) {
                   names.push_back(reader.Text(0));
                   return true;
               });
    return names;
}

void SQLiteConnection::RenameTable(std::string_view from, std::string_view to) {
    Execute("ALTER TABLE " + QuoteIdentifier(from) + " RENAME TO " + QuoteIdentifier(to));
}

void SQLiteConnection::DropTable(std::string_view table) {
    Execute("DROP TABLE " + QuoteIdentifier(table));
}

// Copies the columns both tables have, matched by name. Target columns missing from the source get
// their default, and source columns unknown to the target are left behind.
int SQLiteConnection::CopyRows(std::string_view sourceTable, const RowLayout& target, RowConflict conflict) {
    std::vector<std::string> shared;
    for (const std::string& column : TableColumnNames(sourceTable)) {
        if (const auto index = target.IndexOf(column)) {
            shared.push_back(target.Columns()[*index].name);
        }
    }
    if (shared.empty()) {
        return 0;
    }
    // The same list serves both the INSERT and the SELECT, so each value lands in the column of
    // its own name even if the tables order their columns differently.
    const std::string list = JoinQuoted(shared);
    const char* verb =
        conflict == RowConflict::Replace ? "INSERT OR REPLACE INTO " : "INSERT OR IGNORE INTO ";
    Execute(verb + QuoteIdentifier(target.TableName()) + " (" + list + ") SELECT " + list + " FROM " +
            QuoteIdentifier(sourceTable));
    // Rows skipped by OR IGNORE are not counted, so the result can be lower than the number of
    // source rows.
    return Changes();
}

std::string SQLiteConnection::QuoteIdentifier(std::string_view name) {
    std::string quoted;
    quoted.reserve(name.size() + 2);
    quoted += '"';
    for (char c : name) {
        // A NUL would end the SQL text early where SQLite reads it.
        if (c == '\0') {
            ThrowMisuse("an SQL name cannot hold a NUL character");
        }
        // A quote inside the name is doubled so that it does not end the identifier: my "top" runs
        // becomes "my ""top"" runs".
        if (c == '"') {
            quoted += '"';
        }
        quoted += c;
    }
    quoted += '"';
    return quoted;
}

}  // namespace tessel
