#pragma once

#include <stdexcept>
#include <string>

namespace tessel {

// SQLite's primary result codes that callers tell apart; any other code keeps its number.
enum class SQLiteResult : int {
    Error = 1,
    Internal = 2,
    Permission = 3,
    Abort = 4,
    Busy = 5,
    Locked = 6,
    NoMemory = 7,
    ReadOnly = 8,
    IoError = 10,
    Corrupt = 11,
    Full = 13,
    CannotOpen = 14,
    Constraint = 19,
    Mismatch = 20,
    Misuse = 21,
    Range = 25,
    NotADatabase = 26,
};

// A failure reported by SQLite, or a misuse of this layer (code Misuse).
// what() is SQLite's own message text, unchanged; when the failure concerns opening a file,
// the file's path follows it after ": ".
class SQLiteException : public std::runtime_error {
public:
    SQLiteException(int extendedCode, const std::string& message, const std::string& path = {});

    // SQLite's message text exactly as SQLite gave it.
    const std::string& Message() const { return message_; }
    // The primary result code (the low byte of the extended code).
    SQLiteResult Code() const { return static_cast<SQLiteResult>(extendedCode_ & 0xff); }
    int ExtendedCode() const { return extendedCode_; }
    // The database file the failure concerns; empty unless it happened while opening one.
    const std::string& Path() const { return path_; }
    // True when the file exists but holds no usable database (not a database, or corrupt).
    bool IsDamagedFile() const {
        return Code() == SQLiteResult::NotADatabase || Code() == SQLiteResult::Corrupt;
    }

private:
    int extendedCode_;
    std::string message_;
    std::string path_;
};

}  // namespace tessel
