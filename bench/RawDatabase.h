#pragma once

#include <sqlite3.h>

#include <cstdint>
#include <string>

namespace tessel {
class SQLiteConnection;
}

// A bare SQLite connection with prepared statements: the least a store's operation could cost on
// the same file, to compare the store with.
class RawDatabase {
public:
    explicit RawDatabase(const std::string& path);
    ~RawDatabase();
    RawDatabase(const RawDatabase&) = delete;
    RawDatabase& operator=(const RawDatabase&) = delete;

    void Execute(const std::string& sql);
    // The first column of the first row as text; empty when there is no row.
    std::string QueryText(const std::string& sql);
    // Takes over the journal mode and the synchronous setting of the store's connection.
    void MatchJournal(tessel::SQLiteConnection& store);

    // One prepared statement, reset after each run.
    class Statement {
    public:
        Statement(RawDatabase& db, const std::string& sql);
        ~Statement();
        Statement(const Statement&) = delete;
        Statement& operator=(const Statement&) = delete;

        Statement& Bind(int index, int64_t value);
        Statement& Bind(int index, double value);
        Statement& Bind(int index, const std::string& value);
        // Steps to the end, reading every column of every row; returns the rows, and resets.
        int Run();

    private:
        sqlite3_stmt* statement_ = nullptr;
        std::string sql_;
    };

private:
    void Check(int code, const std::string& what) const;

    sqlite3* db_ = nullptr;
};
