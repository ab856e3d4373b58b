#pragma once

#include <optional>
#include <string>

#include "engine/sqlite/RowSchema.h"

// One row of the version table _db_info. The table has no id column.
struct DBInfoRow {
    std::string name;
    float number = 0;
    std::optional<std::string> text;

    static const tessel::RowSchema<DBInfoRow>& Schema();
};
