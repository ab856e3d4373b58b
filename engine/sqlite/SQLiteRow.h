#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/sqlite/SQLiteValue.h"

namespace tessel {

// One result row as column name → value pairs in result order, for results that have no row type
// (pragmas, sqlite_master).
class SQLiteRow {
public:
    void Add(std::string name, SQLiteValue value) {
        columns_.emplace_back(std::move(name), std::move(value));
    }

    std::size_t Size() const { return columns_.size(); }
    const std::string& Name(std::size_t index) const { return columns_[index].first; }
    const SQLiteValue& Value(std::size_t index) const { return columns_[index].second; }

    // The value of the first column of that name (exact spelling), or nullptr when there is none.
    const SQLiteValue* Find(std::string_view name) const;
    // The named column as an integer: reals truncated, NULL, text and missing columns read 0.
    std::int64_t Integer(std::string_view name) const;
    // The named column as text: numbers in decimal, NULL and missing columns read empty.
    std::string Text(std::string_view name) const;

private:
    std::vector<std::pair<std::string, SQLiteValue>> columns_;
};

}  // namespace tessel
