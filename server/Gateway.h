#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "server/Storage.h"

namespace backend {

// The answer to one gateway request: an HTTP status and the JSON envelope.
struct GatewayAnswer {
    int status = 200;
    std::string body;
};

// The "gateway" action: validates the request's parameters and runs "registerUser" or
// "getUserData" on the storage. A registration's answer carries a new secret that the player's
// reports then carry in the header kSecretHeader (older games: as the parameter "secret"); a
// report without it, or for an id no registration gave, gets 403. A player from before secrets
// gets one in the answer to its first report and needs it from then on. A request that is not
// valid in every part is answered with 400; neither changes anything. A failure of the storage is
// answered with 500.
class Gateway {
public:
    using Parameters = std::vector<std::pair<std::string, std::string>>;

    // Bounds of what a request may carry.
    static constexpr std::size_t kMaxTextLength = 64;
    static constexpr std::size_t kMaxConfirmed = 100;
    static constexpr std::size_t kSecretLength = 64;
    static constexpr const char* kSecretHeader = "X-Cardrow-Secret";

    explicit Gateway(Storage& storage) : storage_(storage) {}

    // secretHeader: the value of kSecretHeader; absent when the request has none.
    GatewayAnswer Handle(const Parameters& parameters, const std::optional<std::string>& secretHeader = {});

private:
    Storage& storage_;
};

}  // namespace backend
