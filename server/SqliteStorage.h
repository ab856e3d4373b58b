#pragma once

#include <mutex>
#include <string>

#include "server/Storage.h"

struct sqlite3;

namespace backend {

// Players and deliveries in one SQLite file in WAL mode. Other processes may use the same file;
// a write waits for theirs instead of failing.
class SqliteStorage : public Storage {
public:
    // Opens or creates the file and its tables; raises StorageError naming the file.
    explicit SqliteStorage(const std::string& path);
    ~SqliteStorage() override;
    SqliteStorage(const SqliteStorage&) = delete;
    SqliteStorage& operator=(const SqliteStorage&) = delete;

    int32_t RegisterUser(const std::string& initVersion, const std::string& secretHash) override;
    ReportAnswer ReportUser(const PlayerReport& report, const std::vector<int64_t>& confirmed,
                            const std::string& issuedSecretHash) override;
    std::optional<int64_t> QueueDelivery(int32_t id, int32_t money) override;

private:
    void Execute(const char* sql);

    std::string path_;
    sqlite3* db_ = nullptr;
    std::mutex mutex_;
};

}  // namespace backend
