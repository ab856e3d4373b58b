/*
 * Ties _db_info columns to DBInfoRow in a schema built once; number is declared Integer although
 * its field is a float.
 */
#include "data/DBInfoRow.h"

const tessel::RowSchema<DBInfoRow>& DBInfoRow::Schema() {
    static const auto schema = tessel::RowSchema<DBInfoRow>("_db_info")
                                   .Column("name", &DBInfoRow::name)
                                   .Column("number", &DBInfoRow::number, tessel::ColumnKind::Integer)
                                   .Column("text", &DBInfoRow::text);
    return schema;
}
