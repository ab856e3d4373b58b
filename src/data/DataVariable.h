#pragma once

#include <nlohmann/json.hpp>

#include <cstdint>
#include <optional>
#include <string>

#include "data/DataType.h"
#include "engine/sqlite/RowSchema.h"

// One named variable of the Variables table. Integers and booleans are held in number too
// (a boolean as 1 or 0) and are truncated when read as integers.
class DataVariable : public DataType {
public:
    std::string name;
    float number = 0;
    std::optional<std::string> text;
    // text parsed as JSON; filled only on the copies GetVariable returns, never stored.
    std::optional<nlohmann::json> node;

    // number as an integer: truncated towards zero and held at the nearest end of the 32-bit range,
    // so a counter near 2^31 stays there instead of wrapping to the negative end; NaN reads as 0.
    int32_t Integer() const { return Integer(number); }
    static int32_t Integer(float number);

    static const tessel::RowSchema<DataVariable>& Schema();
};
