/*
 * Ties the table-info result columns to the fields of Column. The schema is a local static, built
 * on the first call and shared afterwards.
 */
#include "data/Column.h"

const tessel::RowSchema<Column>& Column::Schema() {
    static const auto schema = tessel::RowSchema<Column>("table_info")
                                   .Column("name", &Column::name)
                                   .Column("type", &Column::type)
                                   .Column("notnull", &Column::notnull)
                                   .Column("dflt_vlaue", &Column::dflt_vlaue)
                                   .Column("pk", &Column::pk);
    return schema;
}
