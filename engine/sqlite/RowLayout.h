#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/sqlite/ColumnKind.h"

namespace tessel {

// Who gives a new row its key. Assigned: an INTEGER PRIMARY KEY that takes the id the row brings
// (SQLite picks the highest id + 1 when the row has none). AutoIncrement: adds AUTOINCREMENT, so
// SQLite never hands out an id again once it was used.
enum class KeyPolicy { Assigned, AutoIncrement };

// True when SQLite takes the two names for the same table or column (ASCII case ignored).
bool SameSQLiteName(std::string_view a, std::string_view b);

struct ColumnLayout {
    std::string name;
    ColumnKind kind;
};

// The shape of a row type's table without its C++ type: table name, columns in declaration order
// and which column, if any, is the integer primary key.
class RowLayout {
public:
    explicit RowLayout(std::string tableName);

    const std::string& TableName() const { return tableName_; }
    const std::vector<ColumnLayout>& Columns() const { return columns_; }
    // Position of the primary key among Columns(); empty for a row type without a key.
    std::optional<std::size_t> KeyIndex() const { return keyIndex_; }
    KeyPolicy Policy() const { return policy_; }
    // Position of the column of that name, compared without regard to ASCII case as SQLite does.
    std::optional<std::size_t> IndexOf(std::string_view name) const;

protected:
    // Throws std::logic_error on an empty or repeated name, or a second key.
    void AddColumn(std::string name, ColumnKind kind);
    void AddKey(std::string name, KeyPolicy policy);

private:
    std::string tableName_;
    std::vector<ColumnLayout> columns_;
    std::optional<std::size_t> keyIndex_;
    KeyPolicy policy_ = KeyPolicy::Assigned;
};

}  // namespace tessel
