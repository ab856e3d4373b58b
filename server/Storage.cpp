#include "server/Storage.h"

#include <openssl/crypto.h>

#include "server/PostgresStorage.h"
#include "server/SqliteStorage.h"

namespace backend {

std::unique_ptr<Storage> Storage::Open(const std::string& db) {
    if (db.rfind("postgresql://", 0) == 0 || db.rfind("postgres://", 0) == 0) {
        return std::make_unique<PostgresStorage>(db);
    }
    return std::make_unique<SqliteStorage>(db);
}

void Storage::CheckSecret(const std::string& stored, const std::string& presented) {
    if (stored.empty() || stored.size() != presented.size() ||
        CRYPTO_memcmp(stored.data(), presented.data(), stored.size()) != 0) {
        throw SecretMismatch("the report does not carry the player's secret");
    }
}

}  // namespace backend
