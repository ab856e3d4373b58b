/*
 * Reads columns of a statement's current row directly through SQLite's column functions; nothing
 * is cached between calls. Value() looks at the storage class first and then uses the typed read
 * that matches it.
 */
#include "engine/sqlite/SQLiteRowReader.h"

#include <sqlite3.h>

namespace tessel {

int SQLiteRowReader::ColumnCount() const {
    return sqlite3_column_count(statement_);
}

std::string_view SQLiteRowReader::ColumnName(int column) const {
    const char* name = sqlite3_column_name(statement_, column);
    // The view points into SQLite's memory, so copy the name to keep it.
    return name ? std::string_view(name) : std::string_view();
}

bool SQLiteRowReader::IsNull(int column) const {
    return sqlite3_column_type(statement_, column) == SQLITE_NULL;
}

std::int64_t SQLiteRowReader::Integer(int column) const {
    return sqlite3_column_int64(statement_, column);
}

double SQLiteRowReader::Real(int column) const {
    return sqlite3_column_double(statement_, column);
}

std::string SQLiteRowReader::Text(int column) const {
    // Text before bytes: the byte count is that of the converted text.
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement_, column));
    const int size = sqlite3_column_bytes(statement_, column);
    // The explicit size keeps text with embedded zero bytes whole; a null pointer, as for NULL,
    // must not reach the std::string constructor.
    return text ? std::string(text, static_cast<std::size_t>(size)) : std::string();
}

SQLiteValue SQLiteRowReader::Value(int column) const {
    switch (sqlite3_column_type(statement_, column)) {
        case SQLITE_INTEGER:
            return Integer(column);
        case SQLITE_FLOAT:
            return Real(column);
        case SQLITE_NULL:
            return nullptr;
        // Both text and BLOB columns land here.
        default:
            return Text(column);
    }
}

}  // namespace tessel
