#pragma once

#include <concepts>
#include <cstdint>
#include <functional>
#include <span>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/sqlite/RowLayout.h"
#include "engine/sqlite/SQLiteField.h"
#include "engine/sqlite/SQLiteRowReader.h"
#include "engine/sqlite/SQLiteValue.h"

namespace tessel {

// The one description of a row type: its table name and, per column, the name, kind and member it
// is kept in. A row type provides it as
//
//     static const tessel::RowSchema<Row>& Schema() {
//         static const auto schema = tessel::RowSchema<Row>("game_results")
//                                        .Key("id", &Row::id)
//                                        .Column("duration", &Row::duration)
//                                        .Column("datetime", &Row::datetime);
//         return schema;
//     }
//
// The kind follows the member's type (integers and bool: INTEGER, floating point: REAL, text:
// TEXT) unless stated. Members may be declared in a base class of Row. These names are the only
// table and column names the access layer writes into SQL, always quoted.
template <class Row>
class RowSchema : public RowLayout {
public:
    explicit RowSchema(std::string tableName) : RowLayout(std::move(tableName)) {}

    // The integer primary key; 0 in the member means "no id yet".
    template <std::integral Field, class Owner>
    requires std::is_base_of_v<Owner, Row> RowSchema& Key(std::string name, Field Owner::*member,
                                                          KeyPolicy policy = KeyPolicy::Assigned) {
        Field Row::*field = member;
        AddKey(std::move(name), policy);
        AddAccessors<Field>(field);
        keyOf_ = [field](const Row& row) { return static_cast<std::int64_t>(row.*field); };
        setKey_ = [field](Row& row, std::int64_t key) { row.*field = static_cast<Field>(key); };
        return *this;
    }

    template <SQLiteFieldType Field, class Owner>
    requires std::is_base_of_v<Owner, Row> RowSchema& Column(std::string name, Field Owner::*member) {
        return Column(std::move(name), member, SQLiteField<Field>::kind);
    }

    // A column declared with another kind than its member's type (a float kept in an INTEGER column).
    template <SQLiteFieldType Field, class Owner>
    requires std::is_base_of_v<Owner, Row> RowSchema& Column(std::string name, Field Owner::*member,
                                                             ColumnKind kind) {
        Field Row::*field = member;
        AddColumn(std::move(name), kind);
        AddAccessors<Field>(field);
        return *this;
    }

    // For each result column, the position of the schema column of that name, or -1 (not read).
    std::vector<int> MapColumns(const SQLiteRowReader& reader) const {
        std::vector<int> mapping(static_cast<std::size_t>(reader.ColumnCount()), -1);
        for (int column = 0; column < reader.ColumnCount(); ++column) {
            if (auto index = IndexOf(reader.ColumnName(column))) {
                mapping[static_cast<std::size_t>(column)] = static_cast<int>(*index);
            }
        }
        return mapping;
    }

    // Fills the mapped members of row from the current result row; others keep their values.
    void Read(const SQLiteRowReader& reader, std::span<const int> mapping, Row& row) const {
        for (std::size_t column = 0; column < mapping.size(); ++column) {
            if (mapping[column] >= 0) {
                readers_[static_cast<std::size_t>(mapping[column])](reader, static_cast<int>(column), row);
            }
        }
    }

    // The row's values in column order.
    std::vector<SQLiteValue> Values(const Row& row) const {
        std::vector<SQLiteValue> values;
        values.reserve(writers_.size());
        for (const auto& writer : writers_) {
            values.push_back(writer(row));
        }
        return values;
    }

    bool HasKey() const { return KeyIndex().has_value(); }
    // The key member's value; throws std::logic_error for a row type without a key.
    std::int64_t KeyOf(const Row& row) const {
        RequireKey();
        return keyOf_(row);
    }
    void SetKey(Row& row, std::int64_t key) const {
        RequireKey();
        setKey_(row, key);
    }

private:
    template <class Field>
    void AddAccessors(Field Row::*field) {
        readers_.push_back([field](const SQLiteRowReader& reader, int column, Row& row) {
            SQLiteField<Field>::Read(reader, column, row.*field);
        });
        writers_.push_back([field](const Row& row) { return SQLiteField<Field>::ToValue(row.*field); });
    }

    void RequireKey() const {
        if (!HasKey()) {
            throw std::logic_error("row type " + TableName() + " has no key column");
        }
    }

    std::vector<std::function<void(const SQLiteRowReader&, int, Row&)>> readers_;
    std::vector<std::function<SQLiteValue(const Row&)>> writers_;
    std::function<std::int64_t(const Row&)> keyOf_;
    std::function<void(Row&, std::int64_t)> setKey_;
};

// A type the access layer can map: default-constructible, with a static Schema() describing it.
template <class Row>
concept RowType = std::default_initializable<Row> && requires {
    { Row::Schema() } -> std::same_as<const RowSchema<Row>&>;
};

}  // namespace tessel
