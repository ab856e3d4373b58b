#pragma once

#include <mutex>
#include <string>

#include "server/Storage.h"

struct pg_conn;

namespace backend {

// Players and deliveries in a PostgreSQL database, reached over libpq. Every statement is
// prepared once per connection and run with bound parameters; a lost connection is re-opened on
// the next call.
class PostgresStorage : public Storage {
public:
    // Connects and creates the tables when missing; raises StorageError.
    explicit PostgresStorage(std::string address);
    ~PostgresStorage() override;
    PostgresStorage(const PostgresStorage&) = delete;
    PostgresStorage& operator=(const PostgresStorage&) = delete;

    int32_t RegisterUser(const std::string& initVersion, const std::string& secretHash) override;
    std::optional<Delivery> ReportUser(const PlayerReport& report,
                                       const std::vector<int64_t>& confirmed) override;
    std::optional<int64_t> QueueDelivery(int32_t id, int32_t money) override;

private:
    void Connect();
    pg_conn* Connection();

    std::string address_;
    pg_conn* connection_ = nullptr;
    std::mutex mutex_;
};

}  // namespace backend
