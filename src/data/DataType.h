#pragma once

#include <cstdint>

// Base of every table row. The row type's schema names its key member, and the store reads and
// writes ids through it, so a row type may keep its id in a member of its own.
class DataType {
public:
    virtual ~DataType() = default;

    // 0 means the row has no id yet.
    int32_t id = 0;
};
