#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <variant>

namespace tessel {

// One value as SQLite stores it: NULL, a 64-bit integer, a real or a text.
// A BLOB read through this layer arrives as text holding its bytes.
using SQLiteValue = std::variant<std::nullptr_t, std::int64_t, double, std::string>;

}  // namespace tessel
