#pragma once

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <vector>

#include "server/Storage.h"

struct pg_conn;

namespace backend {

// Players and deliveries in a PostgreSQL database, reached over libpq through a small pool of
// connections, so one slow statement holds only its own request. Every statement is prepared once
// per connection and run with bound parameters, within a statement and a lock time limit; a lost
// connection is re-opened on its next use.
class PostgresStorage : public Storage {
public:
    static constexpr std::size_t kConnections = 4;
    // A statement running longer is cancelled; a row lock waited for longer is given up.
    static constexpr std::chrono::milliseconds kStatementTimeout{5000};
    static constexpr std::chrono::milliseconds kLockTimeout{2000};

    // Connects and creates the tables when missing; raises StorageError.
    explicit PostgresStorage(std::string address);
    ~PostgresStorage() override;
    PostgresStorage(const PostgresStorage&) = delete;
    PostgresStorage& operator=(const PostgresStorage&) = delete;

    int32_t RegisterUser(const std::string& initVersion, const std::string& secretHash) override;
    ReportAnswer ReportUser(const PlayerReport& report, const std::vector<int64_t>& confirmed,
                            const std::string& issuedSecretHash) override;
    std::optional<int64_t> QueueDelivery(int32_t id, int32_t money) override;

private:
    class Lease;

    // A connected, prepared connection, having made the tables first when schema; raises
    // StorageError.
    pg_conn* Connect(bool schema);

    std::string address_;
    std::mutex mutex_;
    std::condition_variable released_;
    // Connections not in use; nullptr stands for one still to be opened.
    std::vector<pg_conn*> idle_;
    std::vector<pg_conn*> all_;
};

}  // namespace backend
