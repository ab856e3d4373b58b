#include "data/DBInfo.h"

#include "data/DataManager.h"

std::optional<DBInfoRow> DBInfo::Get(const std::string& name) const {
    for (DBInfoRow& row : dbmanager.Database().Query<DBInfoRow>("SELECT * FROM _db_info")) {
        if (row.name == name) {
            return std::move(row);
        }
    }
    return std::nullopt;
}

void DBInfo::Set(const std::string& name, float number) {
    dbmanager.Database().Execute("UPDATE _db_info SET number = ? WHERE name = ?", number, name);
}

void DBInfo::Set(const std::string& name, const std::string& text) {
    dbmanager.Database().Execute("UPDATE _db_info SET text = ? WHERE name = ?", text, name);
}
