#include "data/DataVariable.h"

const tessel::RowSchema<DataVariable>& DataVariable::Schema() {
    // number is declared INTEGER, so whole values are stored as integers and fractions as reals.
    static const auto schema = tessel::RowSchema<DataVariable>("Variables")
                                   .Key("id", &DataType::id, tessel::KeyPolicy::AutoIncrement)
                                   .Column("name", &DataVariable::name)
                                   .Column("number", &DataVariable::number, tessel::ColumnKind::Integer)
                                   .Column("text", &DataVariable::text);
    return schema;
}
