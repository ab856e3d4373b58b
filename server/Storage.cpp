#include "server/Storage.h"

#include "server/PostgresStorage.h"
#include "server/SqliteStorage.h"

namespace backend {

std::unique_ptr<Storage> Storage::Open(const std::string& db) {
    if (db.rfind("postgresql://", 0) == 0 || db.rfind("postgres://", 0) == 0) {
        return std::make_unique<PostgresStorage>(db);
    }
    return std::make_unique<SqliteStorage>(db);
}

}  // namespace backend
