/*
 * Collects a table's columns in the order they are added and rejects bad declarations with
 * std::logic_error. AddKey goes through AddColumn, so a key obeys the same name checks, and
 * IndexOf serves both lookups and the duplicate check.
 */
#include "engine/sqlite/RowLayout.h"

#include <stdexcept>
#include <utility>

namespace tessel {

namespace {

// Changes only A to Z, whatever the locale: "ID" matches "id", while bytes outside ASCII must be
// equal.
char LowerAscii(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

}  // namespace

bool SameSQLiteName(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) {
        return false;
    }
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (LowerAscii(a[i]) != LowerAscii(b[i])) {
            return false;
        }
    }
    return true;
}

RowLayout::RowLayout(std::string tableName) : tableName_(std::move(tableName)) {
    if (tableName_.empty()) {
        throw std::logic_error("a row type needs a table name");
    }
}

std::optional<std::size_t> RowLayout::IndexOf(std::string_view name) const {
    for (std::size_t i = 0; i < columns_.size(); ++i) {
        if (SameSQLiteName(columns_[i].name, name)) {
            return i;
        }
    }
    return std::nullopt;
}

void RowLayout::AddColumn(std::string name, ColumnKind kind) {
    if (name.empty()) {
        throw std::logic_error("row type " + tableName_ + " has a column without a name");
    }
    if (IndexOf(name)) {
        throw std::logic_error("row type " + tableName_ + " names column " + name + " twice");
    }
    columns_.push_back({std::move(name), kind});
}

void RowLayout::AddKey(std::string name, KeyPolicy policy) {
    if (keyIndex_) {
        throw std::logic_error("row type " + tableName_ + " has a second key column " + name);
    }
    // AddColumn throws on a bad name before the key is recorded. Afterwards the key is the last
    // column: added after two others, it gets index 2.
    AddColumn(std::move(name), ColumnKind::Integer);
    keyIndex_ = columns_.size() - 1;
    policy_ = policy;
}

}  // namespace tessel
