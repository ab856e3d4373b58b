#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace backend {

// What a player's report carries.
struct PlayerReport {
    int32_t id = 0;
    int32_t money = 0;
    int32_t level = 0;
    int32_t tutorialLast = 0;
    std::string gameVersion;
    std::string username;
    std::string platform;
    std::string lang;
    std::string version;
    // SHA-256 (hex) of the secret the report carried; empty when it carried none.
    std::string secretHash;
};

// Money queued for a player, under a number that stays until the player confirms it.
struct Delivery {
    int64_t number = 0;
    int32_t money = 0;
};

// A report for a player whose secret it does not carry.
class SecretMismatch : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A failure of the storage itself (not of the request).
class StorageError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Where the service keeps players and deliveries. Safe to call from several threads; several
// copies of the service may share one storage.
class Storage {
public:
    virtual ~Storage() = default;

    // A new player whose reports must carry the secret of that hash; returns the id given.
    virtual int32_t RegisterUser(const std::string& initVersion, const std::string& secretHash) = 0;
    // Stores the report (a player not known yet is added under that id, without a secret),
    // removes the player's confirmed deliveries and returns the oldest one still pending. Raises
    // SecretMismatch, changing nothing, when the player has a secret and the report another or none.
    virtual std::optional<Delivery> ReportUser(const PlayerReport& report,
                                               const std::vector<int64_t>& confirmed) = 0;
    // Queues money for a known player and returns its number; empty when there is no such player.
    virtual std::optional<int64_t> QueueDelivery(int32_t id, int32_t money) = 0;

    // A PostgreSQL storage for a "postgresql://" or "postgres://" address, else an SQLite file.
    static std::unique_ptr<Storage> Open(const std::string& db);

protected:
    // Raises SecretMismatch unless the player has no secret (stored empty) or presented is its hash.
    static void CheckSecret(const std::string& stored, const std::string& presented);
};

}  // namespace backend
