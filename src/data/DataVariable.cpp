/*
 * Turns a variable's float into a 32-bit integer and maps its rows to their table through one
 * schema, built on first use and shared afterwards.
 */
#include "data/DataVariable.h"

#include <algorithm>
#include <cmath>
#include <limits>

int32_t DataVariable::Integer(float number) {
    if (std::isnan(number)) {
        return 0;
    }
    // Doubles hold both limits exactly, while a float would round 2147483647 up to 2147483648,
    // which the cast cannot take. So 3e9 gives 2147483647.
    constexpr double lowest = std::numeric_limits<int32_t>::min();
    constexpr double highest = std::numeric_limits<int32_t>::max();
    return static_cast<int32_t>(std::clamp(std::trunc(static_cast<double>(number)), lowest, highest));
}

const tessel::RowSchema<DataVariable>& DataVariable::Schema() {
    // number is declared INTEGER, so whole values are stored as integers and fractions as reals.
    static const auto schema = tessel::RowSchema<DataVariable>("Variables")
                                   .Key("id", &DataType::id, tessel::KeyPolicy::AutoIncrement)
                                   .Column("name", &DataVariable::name)
                                   .Column("number", &DataVariable::number, tessel::ColumnKind::Integer)
                                   .Column("text", &DataVariable::text);
    return schema;
}
