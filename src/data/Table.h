#pragma once

#include <string>
#include <vector>

#include "data/Column.h"
#include "engine/sqlite/RowSchema.h"

// One table found in a database: its name from sqlite_master and its columns.
struct Table {
    std::string name;
    std::vector<Column> columns;

    static const tessel::RowSchema<Table>& Schema();
};
