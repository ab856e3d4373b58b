/*
 * Looks up stored column values by name and converts them on request. Both typed reads go through
 * the same linear search and then test the variant's alternatives in turn, so a missing column and
 * a value with no matching branch end in the same default.
 */
#include "engine/sqlite/SQLiteRow.h"

#include <sstream>

namespace tessel {

const SQLiteValue* SQLiteRow::Find(std::string_view name) const {
    for (const auto& [columnName, value] : columns_) {
        if (columnName == name) {
            return &value;
        }
    }
    return nullptr;
}

std::int64_t SQLiteRow::Integer(std::string_view name) const {
    const SQLiteValue* value = Find(name);
    if (value == nullptr) {
        return 0;
    }
    if (const auto* integer = std::get_if<std::int64_t>(value)) {
        return *integer;
    }
    if (const auto* real = std::get_if<double>(value)) {
        return static_cast<std::int64_t>(*real);
    }
    return 0;
}

std::string SQLiteRow::Text(std::string_view name) const {
    const SQLiteValue* value = Find(name);
    if (value == nullptr) {
        return {};
    }
    if (const auto* text = std::get_if<std::string>(value)) {
        return *text;
    }
    if (const auto* integer = std::get_if<std::int64_t>(value)) {
        return std::to_string(*integer);
    }
    if (const auto* real = std::get_if<double>(value)) {
        std::ostringstream out;
        // Fifteen significant digits in the stream's default format: 0.1 reads "0.1" and 2.0 reads
        // "2".
        out.precision(15);
        out << *real;
        return out.str();
    }
    return {};
}

}  // namespace tessel
