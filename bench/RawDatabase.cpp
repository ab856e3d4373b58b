/*
 * Wraps the SQLite C API for a baseline to hold the store against. The connection opens an
 * existing file, MatchJournal copies the store's durability settings so that both pay alike for a
 * commit, and a Statement is then bound and run repeatedly. SQLite errors go through Check or Run,
 * which raise them with the SQL text. Statements must be destroyed before their RawDatabase.
 */
#include "RawDatabase.h"

#include <stdexcept>

#include "engine/sqlite/SQLiteConnection.h"

RawDatabase::RawDatabase(const std::string& path) {
    // Without the create flag a missing file is an error, not a new empty database.
    const int code = sqlite3_open_v2(path.c_str(), &db_, SQLITE_OPEN_READWRITE, nullptr);
    if (code != SQLITE_OK) {
        // SQLite can leave a handle even when opening fails, and the destructor does not run after
        // a throwing constructor. The message then comes from the code, as the handle is gone.
        sqlite3_close(db_);
        throw std::runtime_error("cannot open " + path + ": " + sqlite3_errstr(code));
    }
}

RawDatabase::~RawDatabase() {
    // sqlite3_close refuses while a prepared statement is still open, hence the order of
    // destruction.
    sqlite3_close(db_);
}

void RawDatabase::Check(int code, const std::string& what) const {
    if (code != SQLITE_OK && code != SQLITE_ROW && code != SQLITE_DONE) {
        throw std::runtime_error(what + ": " + sqlite3_errmsg(db_));
    }
}

void RawDatabase::Execute(const std::string& sql) {
    Check(sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, nullptr), sql);
}

std::string RawDatabase::QueryText(const std::string& sql) {
    sqlite3_stmt* statement = nullptr;
    Check(sqlite3_prepare_v2(db_, sql.c_str(), -1, &statement, nullptr), sql);
    std::string text;
    if (sqlite3_step(statement) == SQLITE_ROW && sqlite3_column_text(statement, 0) != nullptr) {
        // The text belongs to the statement and must be copied before it is finalized. A null
        // column leaves the result empty, like a missing row.
        text = reinterpret_cast<const char*>(sqlite3_column_text(statement, 0));
    }
    sqlite3_finalize(statement);
    return text;
}

void RawDatabase::MatchJournal(tessel::SQLiteConnection& store) {
    // Both values come from SQLite itself.
    const auto mode = store.QueryRows("PRAGMA journal_mode");
    const auto synchronous = store.QueryRows("PRAGMA synchronous");
    if (mode.empty() || synchronous.empty()) {
        throw std::runtime_error("the store's journal settings cannot be read");
    }
    Execute("PRAGMA journal_mode = " + mode[0].Text("journal_mode"));
    Execute("PRAGMA synchronous = " + std::to_string(synchronous[0].Integer("synchronous")));
}

RawDatabase::Statement::Statement(RawDatabase& db, const std::string& sql) : sql_(sql) {
    // The persistent flag tells SQLite that the statement will be kept and reused many times.
    db.Check(sqlite3_prepare_v3(db.db_, sql.c_str(), -1, SQLITE_PREPARE_PERSISTENT, &statement_, nullptr),
             sql);
}

RawDatabase::Statement::~Statement() {
    sqlite3_finalize(statement_);
}

RawDatabase::Statement& RawDatabase::Statement::Bind(int index, int64_t value) {
    sqlite3_bind_int64(statement_, index, value);
    return *this;
}

RawDatabase::Statement& RawDatabase::Statement::Bind(int index, double value) {
    sqlite3_bind_double(statement_, index, value);
    return *this;
}

RawDatabase::Statement& RawDatabase::Statement::Bind(int index, const std::string& value) {
    // SQLITE_TRANSIENT makes SQLite copy the text, so the caller's string may go away before Run.
    sqlite3_bind_text(statement_, index, value.c_str(), static_cast<int>(value.size()), SQLITE_TRANSIENT);
    return *this;
}

int RawDatabase::Statement::Run() {
    int rows = 0;
    int code = SQLITE_ROW;
    while ((code = sqlite3_step(statement_)) == SQLITE_ROW) {
        for (int c = 0; c < sqlite3_column_count(statement_); ++c) {
            (void)sqlite3_column_text(statement_, c);
        }
        ++rows;
    }
    // Reset comes before the error check, so a failed statement is also ready for another run.
    // Bound values survive it until they are bound anew.
    sqlite3_reset(statement_);
    if (code != SQLITE_DONE) {
        throw std::runtime_error(sql_ + ": " + sqlite3_errmsg(sqlite3_db_handle(statement_)));
    }
    return rows;
}
