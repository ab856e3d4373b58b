/*
 * Keeps players and their queued deliveries in one SQLite file, through a single connection shared
 * by all calling threads. Each public call wraps its work in a closure and hands it to InBatch,
 * where one waiting thread becomes the leader and runs everything queued in one transaction, so
 * that many calls share one commit. Inside it each call has its own savepoint and so can fail
 * alone. The connection has no lock of its own: after construction it may be used only from work
 * run by the leader.
 */
#include "server/SqliteStorage.h"

#include <sqlite3.h>

#include <ctime>
#include <exception>
#include <limits>

namespace backend {

namespace {

// Run at each opening, so every statement must do nothing when its object exists; a new column in
// a table here therefore does not reach older files. AUTOINCREMENT keeps SQLite from reusing
// numbers of deleted rows, so a late confirmation of an old delivery cannot hit a newer one. The
// index serves the search for a player's lowest delivery number.
constexpr const char* kSchema = R"(
CREATE TABLE IF NOT EXISTS users (
    id INTEGER PRIMARY KEY AUTOINCREMENT,
    init_version TEXT NOT NULL DEFAULT '',
    money INTEGER NOT NULL DEFAULT 0,
    level INTEGER NOT NULL DEFAULT 0,
    tutorial_last INTEGER NOT NULL DEFAULT 0,
    game_version TEXT NOT NULL DEFAULT '',
    username TEXT NOT NULL DEFAULT '',
    platform TEXT NOT NULL DEFAULT '',
    lang TEXT NOT NULL DEFAULT '',
    version TEXT NOT NULL DEFAULT '',
    registered INTEGER NOT NULL,
    reported INTEGER,
    secret_hash TEXT NOT NULL DEFAULT ''
);
CREATE TABLE IF NOT EXISTS deliveries (
    number INTEGER PRIMARY KEY AUTOINCREMENT,
    user_id INTEGER NOT NULL REFERENCES users(id),
    money INTEGER NOT NULL,
    queued INTEGER NOT NULL
);
CREATE INDEX IF NOT EXISTS deliveries_by_user ON deliveries(user_id, number);
)";

int64_t Now() {
    return static_cast<int64_t>(std::time(nullptr));
}

// One prepared statement, finalised with the scope.
class Statement {
public:
    Statement(sqlite3* db, const char* sql) : db_(db) {
        // On failure SQLite leaves the statement null, so nothing is lost though the destructor
        // does not run for a constructor that throws.
        if (sqlite3_prepare_v2(db, sql, -1, &statement_, nullptr) != SQLITE_OK) {
            throw StorageError(std::string("SQLite prepare failed: ") + sqlite3_errmsg(db));
        }
    }
    ~Statement() { sqlite3_finalize(statement_); }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    // Parameters count from 1, while the columns read by Integer and Text count from 0. Returning
    // the statement lets calls be chained.
    Statement& Bind(int index, int64_t value) {
        Check(sqlite3_bind_int64(statement_, index, value));
        return *this;
    }
    Statement& Bind(int index, const std::string& value) {
        // SQLITE_TRANSIENT makes SQLite copy the text at once, so a temporary may be passed. An
        // empty string is bound as empty text, not NULL, which the NOT NULL columns would refuse.
        Check(sqlite3_bind_text(statement_, index, value.data(), static_cast<int>(value.size()),
                                SQLITE_TRANSIENT));
        return *this;
    }
    // True while there is a row.
    bool Step() {
        const int code = sqlite3_step(statement_);
        if (code == SQLITE_ROW) {
            return true;
        }
        if (code != SQLITE_DONE) {
            throw StorageError(std::string("SQLite step failed: ") + sqlite3_errmsg(db_));
        }
        // Once this has given false, another call would start the statement afresh, so loops must
        // stop at the first false.
        return false;
    }
    int64_t Integer(int column) const { return sqlite3_column_int64(statement_, column); }
    std::string Text(int column) const {
        // The text is fetched before its length, since fetching may convert the value and change
        // its byte count. It is copied because SQLite's pointer lasts only until the next step.
        // NULL reads as an empty string.
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement_, column));
        return text != nullptr
                   ? std::string(text, static_cast<std::size_t>(sqlite3_column_bytes(statement_, column)))
                   : std::string();
    }

private:
    void Check(int code) {
        if (code != SQLITE_OK) {
            throw StorageError(std::string("SQLite bind failed: ") + sqlite3_errmsg(db_));
        }
    }
    sqlite3* db_;
    sqlite3_stmt* statement_ = nullptr;
};

// BEGIN IMMEDIATE: takes the write lock up front, so two processes never deadlock on an upgrade.
class WriteTransaction {
public:
    explicit WriteTransaction(sqlite3* db) : db_(db) { Statement(db, "BEGIN IMMEDIATE").Step(); }
    ~WriteTransaction() {
        if (!done_) {
            // Reached when work threw or COMMIT itself failed, as done_ is set only after it. The
            // result is ignored: a destructor has no way to report it.
            sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
        }
    }
    void Commit() {
        Statement(db_, "COMMIT").Step();
        done_ = true;
    }

private:
    sqlite3* db_;
    bool done_ = false;
};

}  // namespace

SqliteStorage::SqliteStorage(const std::string& path) : path_(path) {
    // NOMUTEX turns off SQLite's own locking of the connection; the single leader in InBatch takes
    // its place.
    if (sqlite3_open_v2(path.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX,
                        nullptr) != SQLITE_OK) {
        // SQLite usually gives a handle even when opening fails, and the message belongs to it, so
        // it is copied before the close.
        const std::string message = db_ != nullptr ? sqlite3_errmsg(db_) : "out of memory";
        sqlite3_close(db_);
        db_ = nullptr;
        throw StorageError("Cannot open SQLite database " + path + ": " + message);
    }
    // Set first, so that the statements below already wait up to 10 seconds for another process's
    // lock instead of failing at once.
    sqlite3_busy_timeout(db_, 10000);
    Execute("PRAGMA journal_mode=WAL");
    // SQLite keeps this setting per connection, not in the file, and ignores it inside a
    // transaction, so it has to be set here on every opening.
    Execute("PRAGMA foreign_keys=ON");
    Execute(kSchema);
    // Files made before players had secrets get the column; another process may be adding it too.
    WriteTransaction transaction(db_);
    // Looked up under the write lock: of two processes opening an old file, the second waits, then
    // finds the column and skips the ALTER, which would fail on a duplicate.
    if (!Statement(db_, "SELECT 1 FROM pragma_table_info('users') WHERE name = 'secret_hash'").Step()) {
        Execute("ALTER TABLE users ADD COLUMN secret_hash TEXT NOT NULL DEFAULT ''");
    }
    transaction.Commit();
}

SqliteStorage::~SqliteStorage() {
    sqlite3_close(db_);
}

void SqliteStorage::Execute(const char* sql) {
    char* error = nullptr;
    if (sqlite3_exec(db_, sql, nullptr, nullptr, &error) != SQLITE_OK) {
        // SQLite allocates the message, so it is copied and freed before the throw.
        const std::string message = error != nullptr ? error : "unknown error";
        sqlite3_free(error);
        throw StorageError("SQLite database " + path_ + ": " + message);
    }
}

// One call's place in the queue, living on the stack of its InBatch. The leader fills in error and
// then, under the mutex, done; the owner reads error only after seeing done, and must not leave
// before.
struct SqliteStorage::Waiting {
    const std::function<void()>* work = nullptr;
    std::exception_ptr error;
    bool done = false;
};

// Returns once the work is committed, or throws what made it fail. If A is writing when B and C
// arrive, they queue; when A is done, whichever wakes first, say B, leads and writes both, and C
// finds itself done. Work must not call InBatch again: the inner call would wait for the very
// batch it is part of.
void SqliteStorage::InBatch(const std::function<void()>& work) {
    Waiting me;
    me.work = &work;
    std::unique_lock lock(mutex_);
    queue_.push_back(&me);
    while (!me.done) {
        if (leading_) {
            batchDone_.wait(lock);
            continue;
        }
        // No write under way: this call writes everything waiting, its own included.
        leading_ = true;
        std::vector<Waiting*> batch;
        // Takes the whole queue under the lock; calls arriving from here on go into the next
        // batch.
        batch.swap(queue_);
        lock.unlock();
        RunBatch(batch);
        lock.lock();
        for (Waiting* waiting : batch) {
            waiting->done = true;
        }
        leading_ = false;
        batchDone_.notify_all();
    }
    if (me.error) {
        std::rethrow_exception(me.error);
    }
}

// Lets no failure of the database or of the work escape, storing it with the calls instead;
// otherwise the leader would never clear leading_ and the others would wait forever.
void SqliteStorage::RunBatch(const std::vector<Waiting*>& batch) {
    try {
        WriteTransaction transaction(db_);
        for (Waiting* waiting : batch) {
            Execute("SAVEPOINT call");
            try {
                (*waiting->work)();
            } catch (...) {
                waiting->error = std::current_exception();
                // ROLLBACK TO undoes this call's changes but leaves the savepoint open, so the
                // RELEASE below is needed after a failure as well. The calls before and after it
                // in the batch are kept.
                Execute("ROLLBACK TO call");
            }
            Execute("RELEASE call");
        }
        transaction.Commit();
    } catch (...) {
        // Here the transaction as a whole failed, for instance at BEGIN or COMMIT, and has been
        // rolled back. Calls that seemed to succeed must fail too; those with an error of their
        // own keep it.
        for (Waiting* waiting : batch) {
            if (!waiting->error) {
                waiting->error = std::current_exception();
            }
        }
    }
}

int32_t SqliteStorage::RegisterUser(const std::string& initVersion, const std::string& secretHash) {
    int32_t given = 0;
    // The closure may run on another thread, but InBatch returns only after it ended. If the
    // commit fails, InBatch throws and the id already assigned is not handed out.
    InBatch([&] { given = Register(initVersion, secretHash); });
    return given;
}

int32_t SqliteStorage::Register(const std::string& initVersion, const std::string& secretHash) {
    Statement insert(
        db_, "INSERT INTO users (init_version, registered, secret_hash) VALUES (?1, ?2, ?3) RETURNING id");
    insert.Bind(1, initVersion).Bind(2, Now()).Bind(3, secretHash);
    if (!insert.Step()) {
        throw StorageError("SQLite insert gave no id");
    }
    const int64_t id = insert.Integer(0);
    // Steps on to the end, so the INSERT is finished rather than left standing on its returned
    // row.
    while (insert.Step()) {
    }
    // SQLite ids have 64 bits, the player's id only 32. Throwing here rolls back to the savepoint,
    // so the row just inserted goes too.
    if (id < 1 || id > std::numeric_limits<int32_t>::max()) {
        throw StorageError("No player ids left");
    }
    return static_cast<int32_t>(id);
}

ReportAnswer SqliteStorage::ReportUser(const PlayerReport& report, const std::vector<int64_t>& confirmed,
                                       const std::string& issuedSecretHash) {
    ReportAnswer answer;
    InBatch([&] { answer = Report(report, confirmed, issuedSecretHash); });
    return answer;
}

ReportAnswer SqliteStorage::Report(const PlayerReport& report, const std::vector<int64_t>& confirmed,
                                   const std::string& issuedSecretHash) {
    ReportAnswer answer;
    Statement secret(db_, "SELECT secret_hash FROM users WHERE id = ?1");
    secret.Bind(1, report.id);
    if (!secret.Step()) {
        throw UnknownPlayer("no player with id " + std::to_string(report.id));
    }
    // A row with no stored hash takes the issued one and skips the check; secretIssued tells the
    // caller that it was taken. Otherwise the check comes before any write, so an exception from
    // it leaves the player's row as it was.
    if (secret.Text(0).empty()) {
        Statement issue(db_, "UPDATE users SET secret_hash = ?2 WHERE id = ?1");
        issue.Bind(1, report.id).Bind(2, issuedSecretHash).Step();
        answer.secretIssued = true;
    } else {
        CheckSecret(secret.Text(0), report.secretHash);
    }
    // The numbered parameters follow the Bind indices, not their place in the text: ?1 is the id
    // though it stands last.
    Statement update(db_,
                     "UPDATE users SET money = ?2, level = ?3, tutorial_last = ?4, game_version = ?5, "
                     "username = ?6, platform = ?7, lang = ?8, version = ?9, reported = ?10 WHERE id = ?1");
    update.Bind(1, report.id)
        .Bind(2, report.money)
        .Bind(3, report.level)
        .Bind(4, report.tutorialLast)
        .Bind(5, report.gameVersion)
        .Bind(6, report.username)
        .Bind(7, report.platform)
        .Bind(8, report.lang)
        .Bind(9, report.version)
        .Bind(10, Now());
    update.Step();
    for (int64_t number : confirmed) {
        // Matching the player too keeps a report from removing someone else's delivery. A number
        // that is unknown or already removed deletes nothing and is no error.
        Statement remove(db_, "DELETE FROM deliveries WHERE user_id = ?1 AND number = ?2");
        remove.Bind(1, report.id).Bind(2, number).Step();
    }
    // Runs after the removals and gives one delivery at a time, which stays queued until
    // confirmed. With 7 and 9 queued, a report confirming nothing gets 7, again and again; one
    // confirming 7 gets 9.
    Statement next(db_, "SELECT number, money FROM deliveries WHERE user_id = ?1 ORDER BY number LIMIT 1");
    next.Bind(1, report.id);
    if (next.Step()) {
        answer.delivery = Delivery{next.Integer(0), static_cast<int32_t>(next.Integer(1))};
    }
    return answer;
}

std::optional<int64_t> SqliteStorage::QueueDelivery(int32_t id, int32_t money) {
    std::optional<int64_t> number;
    InBatch([&] { number = Queue(id, money); });
    return number;
}

std::optional<int64_t> SqliteStorage::Queue(int32_t id, int32_t money) {
    Statement known(db_, "SELECT 1 FROM users WHERE id = ?1");
    known.Bind(1, id);
    // An unknown player is an ordinary answer here, not an exception; without this test the
    // foreign key would make the INSERT fail with a StorageError.
    if (!known.Step()) {
        return std::nullopt;
    }
    Statement insert(db_,
                     "INSERT INTO deliveries (user_id, money, queued) VALUES (?1, ?2, ?3) RETURNING number");
    insert.Bind(1, id).Bind(2, money).Bind(3, Now());
    if (!insert.Step()) {
        throw StorageError("SQLite insert gave no delivery number");
    }
    const int64_t number = insert.Integer(0);
    while (insert.Step()) {
    }
    return number;
}

}  // namespace backend
