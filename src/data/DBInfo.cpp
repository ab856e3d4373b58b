/*
 * Reads and changes version rows by name. Both Set forms only update their one column: for a name
 * without a row they change nothing and insert nothing.
 */
#include "data/DBInfo.h"

#include "data/DataManager.h"

std::optional<DBInfoRow> DBInfo::Get(const std::string& name) const {
    return dbmanager.Database().QueryFirst<DBInfoRow>("SELECT * FROM _db_info WHERE name = ?", name);
}

void DBInfo::Set(const std::string& name, float number) {
    dbmanager.Database().Execute("UPDATE _db_info SET number = ? WHERE name = ?", number, name);
}

void DBInfo::Set(const std::string& name, const std::string& text) {
    dbmanager.Database().Execute("UPDATE _db_info SET text = ? WHERE name = ?", text, name);
}
