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

// What a stored report gives back.
struct ReportAnswer {
    // The oldest delivery still pending.
    std::optional<Delivery> delivery;
    // The player had no secret and now has the one whose hash the report was given to issue.
    bool secretIssued = false;
};

// A report for a player no registration created.
class UnknownPlayer : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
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
    // Stores the report, removes the player's confirmed deliveries and gives the oldest one still
    // pending. A player from before secrets has none: it gets the one of issuedSecretHash, and its
    // reports must carry that from then on. Raises UnknownPlayer for an id no registration gave and
    // SecretMismatch when the player has a secret and the report another or none; both change
    // nothing.
    virtual ReportAnswer ReportUser(const PlayerReport& report, const std::vector<int64_t>& confirmed,
                                    const std::string& issuedSecretHash) = 0;
    // Queues money for a known player and returns its number; empty when there is no such player.
    virtual std::optional<int64_t> QueueDelivery(int32_t id, int32_t money) = 0;

    // A PostgreSQL storage for a "postgresql://" or "postgres://" address, else an SQLite file.
    static std::unique_ptr<Storage> Open(const std::string& db);

protected:
    // Raises SecretMismatch unless presented is the stored hash.
    static void CheckSecret(const std::string& stored, const std::string& presented);
};

}  // namespace backend
