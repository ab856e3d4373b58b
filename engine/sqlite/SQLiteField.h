#pragma once

#include <concepts>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>

#include "engine/sqlite/ColumnKind.h"
#include "engine/sqlite/SQLiteRowReader.h"
#include "engine/sqlite/SQLiteValue.h"

namespace tessel {

// How a C++ field type is stored: its column kind, how it is read from a result column and how it
// is bound. Provided for integers (bool included), floating point, std::string and std::optional of
// those (absent = NULL). A field type without a specialisation cannot be described.
template <class T>
struct SQLiteField;

template <std::integral T>
struct SQLiteField<T> {
    static constexpr ColumnKind kind = ColumnKind::Integer;
    static void Read(const SQLiteRowReader& reader, int column, T& out) {
        out = static_cast<T>(reader.Integer(column));
    }
    static SQLiteValue ToValue(const T& value) { return static_cast<std::int64_t>(value); }
};

template <std::floating_point T>
struct SQLiteField<T> {
    static constexpr ColumnKind kind = ColumnKind::Real;
    static void Read(const SQLiteRowReader& reader, int column, T& out) {
        out = static_cast<T>(reader.Real(column));
    }
    static SQLiteValue ToValue(const T& value) { return static_cast<double>(value); }
};

template <>
struct SQLiteField<std::string> {
    static constexpr ColumnKind kind = ColumnKind::Text;
    static void Read(const SQLiteRowReader& reader, int column, std::string& out) {
        out = reader.Text(column);
    }
    static SQLiteValue ToValue(const std::string& value) { return value; }
};

template <class T>
struct SQLiteField<std::optional<T>> {
    static constexpr ColumnKind kind = SQLiteField<T>::kind;
    static void Read(const SQLiteRowReader& reader, int column, std::optional<T>& out) {
        if (reader.IsNull(column)) {
            out.reset();
            return;
        }
        T value{};
        SQLiteField<T>::Read(reader, column, value);
        out = std::move(value);
    }
    static SQLiteValue ToValue(const std::optional<T>& value) {
        return value ? SQLiteField<T>::ToValue(*value) : SQLiteValue{nullptr};
    }
};

template <class T>
concept SQLiteFieldType = requires(const SQLiteRowReader& reader, T& out, const T& in) {
    { SQLiteField<T>::kind } -> std::convertible_to<ColumnKind>;
    SQLiteField<T>::Read(reader, 0, out);
    { SQLiteField<T>::ToValue(in) } -> std::same_as<SQLiteValue>;
};

// A statement parameter as the value it is bound as. Accepts every field type, text (string
// literals, std::string_view), SQLiteValue, nullptr and std::nullopt (both NULL).
template <class T>
SQLiteValue ToSQLiteValue(const T& value) {
    using V = std::decay_t<T>;
    if constexpr (std::is_same_v<V, SQLiteValue>) {
        return value;
    } else if constexpr (std::is_same_v<V, std::nullptr_t> || std::is_same_v<V, std::nullopt_t>) {
        return nullptr;
    } else if constexpr (std::is_array_v<T>) {
        return std::string(value);
    } else if constexpr (std::is_same_v<V, const char*> || std::is_same_v<V, char*>) {
        if (value == nullptr) {
            return nullptr;
        }
        return std::string(value);
    } else if constexpr (std::is_convertible_v<const T&, std::string_view> && !SQLiteFieldType<V>) {
        return std::string(std::string_view(value));
    } else {
        static_assert(SQLiteFieldType<V>, "no SQLite binding for this parameter type");
        return SQLiteField<V>::ToValue(value);
    }
}

}  // namespace tessel
