#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// The backend's answer to a profile synchronisation (the envelope's "data"), read and checked
// before any of it touches the player's data.
struct SyncAnswer {
    // Goods handed over by a profile answer.
    struct Delivery {
        // Money to add; 0 when the delivery names none.
        int32_t money = 0;
        // The delivery's number, to be confirmed back; absent for an unnumbered delivery.
        std::optional<int64_t> number;
    };

    // "registerUser" or "getUserData"; empty when the answer names no action as a string.
    std::string action;
    // A registration answer's new identifier, when it is an integer from 1 to 2147483647.
    std::optional<int32_t> id;
    // The secret for the player's reports, given with a new id or to a player that had none, when
    // it is 64 lowercase hex digits.
    std::optional<std::string> secret;
    // A profile answer's delivery, when it has one and it passed its checks.
    std::optional<Delivery> delivery;
    // Why a part of the answer was ignored, one line each, in the order met.
    std::vector<std::string> warnings;

    // Reads data, whatever it holds: text that is not a JSON object gives no action and a warning.
    static SyncAnswer Read(const std::string& data);
};
