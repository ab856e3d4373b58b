#pragma once

namespace tessel {

// The storage class a column is declared with.
enum class ColumnKind { Integer, Text, Real };

// The declared type written into CREATE TABLE: "INTEGER", "TEXT" or "REAL".
const char* ColumnTypeName(ColumnKind kind);

}  // namespace tessel
