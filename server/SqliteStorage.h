#pragma once

#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "server/Storage.h"

struct sqlite3;

namespace backend {

// Players and deliveries in one SQLite file in WAL mode. Other processes may use the same file;
// a write waits for theirs instead of failing. Calls that arrive while a write is under way are
// committed together after it, with one sync of the file for all of them.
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
    struct Waiting;

    void Execute(const char* sql);
    // Runs work in a write transaction shared with the calls waiting at the same time; each call's
    // work in a savepoint of its own, so one that raises undoes only itself and the error reaches
    // its own caller.
    void InBatch(const std::function<void()>& work);
    void RunBatch(const std::vector<Waiting*>& batch);
    // The calls' work, inside a batch.
    int32_t Register(const std::string& initVersion, const std::string& secretHash);
    ReportAnswer Report(const PlayerReport& report, const std::vector<int64_t>& confirmed,
                        const std::string& issuedSecretHash);
    std::optional<int64_t> Queue(int32_t id, int32_t money);

    std::string path_;
    sqlite3* db_ = nullptr;
    std::mutex mutex_;
    std::condition_variable batchDone_;
    std::vector<Waiting*> queue_;
    bool leading_ = false;
};

}  // namespace backend
