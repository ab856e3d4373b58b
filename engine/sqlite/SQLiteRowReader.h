#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "engine/sqlite/SQLiteValue.h"

struct sqlite3_stmt;

namespace tessel {

// The current result row of a running statement. Valid only inside the row callback that received
// it. Typed reads convert the stored value by SQLite's own rules (NULL reads as 0 or empty text).
class SQLiteRowReader {
public:
    explicit SQLiteRowReader(sqlite3_stmt* statement) : statement_(statement) {}

    int ColumnCount() const;
    std::string_view ColumnName(int column) const;
    // Ask before a typed read: a typed read may change how SQLite holds the value.
    bool IsNull(int column) const;
    std::int64_t Integer(int column) const;
    double Real(int column) const;
    std::string Text(int column) const;
    // The value in the storage class it is held in.
    SQLiteValue Value(int column) const;

private:
    sqlite3_stmt* statement_;
};

}  // namespace tessel
