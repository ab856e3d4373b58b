#pragma once

#include <optional>
#include <string>

#include "data/DBInfoRow.h"

class DataManager;

// Reads and writes rows of a store's version table _db_info by name.
class DBInfo {
public:
    explicit DBInfo(DataManager& dbmanager) : dbmanager(dbmanager) {}

    // The row of that name, read afresh on every call; empty when there is none.
    std::optional<DBInfoRow> Get(const std::string& name) const;
    void Set(const std::string& name, float number);
    void Set(const std::string& name, const std::string& text);

    DataManager& dbmanager;
};
