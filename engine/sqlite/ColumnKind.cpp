/*
 * Maps each column kind to its SQL type name; a value outside the enumerators gives an empty
 * string.
 */
#include "engine/sqlite/ColumnKind.h"

namespace tessel {

const char* ColumnTypeName(ColumnKind kind) {
    switch (kind) {
        case ColumnKind::Integer:
            return "INTEGER";
        case ColumnKind::Text:
            return "TEXT";
        case ColumnKind::Real:
            return "REAL";
    }
    return "";
}

}  // namespace tessel
