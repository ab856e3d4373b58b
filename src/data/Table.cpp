/*
 * Maps only the name column of sqlite_master; this schema does not fill columns.
 */
#include "data/Table.h"

const tessel::RowSchema<Table>& Table::Schema() {
    static const auto schema = tessel::RowSchema<Table>("sqlite_master").Column("name", &Table::name);
    return schema;
}
