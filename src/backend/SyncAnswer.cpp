/*
 * Turns the text of a synchronisation answer into checked fields, without throwing for malformed
 * JSON. Read settles the action first, since it decides which other members are looked at, then
 * checks each member on its own. A member that fails its check leaves its field empty and adds a
 * warning, while fields already read stay.
 */
#include "backend/SyncAnswer.h"

#include <nlohmann/json.hpp>

#include <limits>

namespace {

// A JSON integer within [least, most]; empty for anything else (a fraction, text, out of range).
std::optional<int64_t> IntegerIn(const nlohmann::json& value, int64_t least, int64_t most) {
    if (value.is_number_integer()) {
        if (value.is_number_unsigned()) {
            const auto number = value.get<uint64_t>();
            // Compared as unsigned, because a number above the int64_t range would turn negative
            // if cast first. The least > 0 guard matters for money: its negative minimum cast to
            // unsigned would be huge and refuse every amount.
            if (number > static_cast<uint64_t>(most) ||
                (least > 0 && number < static_cast<uint64_t>(least))) {
                return std::nullopt;
            }
            return static_cast<int64_t>(number);
        }
        const auto number = value.get<int64_t>();
        return number >= least && number <= most ? std::optional<int64_t>(number) : std::nullopt;
    }
    return std::nullopt;
}

// Compact JSON text of a value, for a warning.
std::string Dumped(const nlohmann::json& value) {
    // Indent -1 keeps the text on one line, and the replace handler substitutes invalid UTF-8
    // where the default one would throw.
    return value.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

}  // namespace

SyncAnswer SyncAnswer::Read(const std::string& data) {
    SyncAnswer answer;
    const nlohmann::json document = nlohmann::json::parse(data, nullptr, false);
    if (document.is_discarded() || !document.is_object()) {
        answer.warnings.push_back("Backend answer ignored: data is not a JSON object");
        return answer;
    }
    const auto action = document.find("action");
    if (action == document.end() || !action->is_string() ||
        (*action != "registerUser" && *action != "getUserData")) {
        // Any other action is left empty without a warning, and none of the answer's other members
        // are read.
        return answer;
    }
    answer.action = action->get<std::string>();
    // A registration's answer, or a profile answer to a player that had none.
    const auto secret = document.find("secret");
    if (secret != document.end() && !secret->is_null()) {
        const bool valid =
            secret->is_string() && secret->get<std::string>().size() == 64 &&
            secret->get<std::string>().find_first_not_of("0123456789abcdef") == std::string::npos;
        if (valid) {
            answer.secret = secret->get<std::string>();
        } else {
            // The value itself stays out of the warning, unlike the id and the delivery below.
            answer.warnings.push_back("Backend secret ignored, not 64 hex digits");
        }
    }
    if (answer.action == "registerUser") {
        const auto newId = document.find("id");
        if (newId != document.end() && !newId->is_null()) {
            // The upper limit is what int32_t holds, so 2147483647 is taken and 2147483648 is
            // refused before the cast.
            if (auto value = IntegerIn(*newId, 1, std::numeric_limits<int32_t>::max())) {
                answer.id = static_cast<int32_t>(*value);
            } else {
                answer.warnings.push_back("Backend id ignored, not an integer from 1 to 2147483647: " +
                                          Dumped(*newId));
            }
        }
        return answer;
    }
    const auto delivery = document.find("delivery");
    if (delivery == document.end() || delivery->is_null()) {
        return answer;
    }
    if (!delivery->is_object()) {
        answer.warnings.push_back("Backend delivery ignored, not an object: " + Dumped(*delivery));
        return answer;
    }
    // Filled apart from the answer and assigned only after both checks, so a good money with a bad
    // number, such as 0, delivers nothing.
    Delivery read;
    if (const auto money = delivery->find("money"); money != delivery->end()) {
        const auto value =
            IntegerIn(*money, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max());
        if (!value) {
            answer.warnings.push_back("Backend delivery ignored, money not an integer in range: " +
                                      Dumped(*money));
            return answer;
        }
        read.money = static_cast<int32_t>(*value);
    }
    if (const auto number = delivery->find("number"); number != delivery->end()) {
        read.number = IntegerIn(*number, 1, std::numeric_limits<int64_t>::max());
        if (!read.number) {
            answer.warnings.push_back("Backend delivery ignored, number not a positive integer: " +
                                      Dumped(*number));
            return answer;
        }
    }
    answer.delivery = read;
    return answer;
}
