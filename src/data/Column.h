#pragma once

#include <cstdint>
#include <string>

#include "engine/sqlite/RowSchema.h"

// One column as the table-info pragma reports it, mapped by result column name. The pragma calls
// its default-value column dflt_value, so dflt_vlaue is never filled.
struct Column {
    std::string name;
    std::string type;
    int32_t notnull = 0;
    std::string dflt_vlaue;
    int32_t pk = 0;

    static const tessel::RowSchema<Column>& Schema();
};
