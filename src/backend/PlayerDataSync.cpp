// PlayerData's synchronisation with the backend: the report or registration, and its answer.
#include <nlohmann/json.hpp>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "backend/HTTPClient.h"
#include "backend/RequestData.h"
#include "data/DataManager.h"
#include "engine/core/Debug.h"
#include "engine/platform/Application.h"
#include "engine/platform/SystemLanguage.h"
#include "engine/sqlite/SQLiteTransaction.h"
#include "frame/G.h"
#include "frame/Global.h"
#include "frame/Settings.h"
#include "profile/PlayerData.h"

namespace {

// Unconfirmed delivery numbers kept; the backend refuses a longer confirmation.
constexpr std::size_t kMaxAppliedDeliveries = 100;

// Dereferences without a check, so the globals object and its metrics store must exist before any
// synchronisation runs.
DataManager& Metrics() {
    return *G::O->Metrics;
}

// Reads a stored number as a 32-bit integer: 3.9 gives 3, -2.5 gives -2 and 1e12 gives 2147483647.
// NaN and the range are dealt with before the cast, because converting a double that does not fit
// is undefined behaviour.
int32_t TruncatedVariable(const std::string& name) {
    const double number = Metrics().GetVariable(name).number;
    if (std::isnan(number)) {
        return 0;
    }
    return static_cast<int32_t>(std::clamp(std::trunc(number), double{std::numeric_limits<int32_t>::min()},
                                           double{std::numeric_limits<int32_t>::max()}));
}

const char* PlatformName() {
    switch (tessel::Application::platform()) {
        case tessel::RuntimePlatform::IPhonePlayer:
            return "iOS";
        case tessel::RuntimePlatform::Android:
            return "Android";
        // Every platform other than the two above reports this name.
        default:
            return "Tessel Player";
    }
}

// A JSON integer within [least, most]; empty for anything else (a fraction, text, out of range).
std::optional<int64_t> IntegerIn(const nlohmann::json& value, int64_t least, int64_t most) {
    // The test goes by how the number was written: 3 passes, while 3.0 is parsed as floating point
    // and refused.
    if (value.is_number_integer()) {
        if (value.is_number_unsigned()) {
            const auto number = value.get<uint64_t>();
            // Compared as unsigned, since 9223372036854775808 would turn negative as int64_t and
            // could slip under the upper limit. This needs a most of 0 or above. A negative least
            // is left out of the comparison, because its cast would give a huge number and refuse
            // everything.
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

// The numbers 7 and 12 give "7,12", and no numbers give "". AppliedDeliveries reads this form
// back.
std::string JoinNumbers(const std::vector<int64_t>& numbers) {
    std::string text;
    for (int64_t number : numbers) {
        text += (text.empty() ? "" : ",") + std::to_string(number);
    }
    return text;
}

}  // namespace

// Registers the player while id is 0 and otherwise reports the player's state. The answer comes
// back later through ApplyAnswer.
void PlayerData::UpdateServerData() {
    HTTPClient* client = G::O->HTTPClient.get();
    if (client == nullptr || !client->IsConfigured()) {
        return;
    }
    RequestData request;
    std::vector<int64_t> confirmed;
    if (id != 0) {
        request.Add("action", "getUserData");
        request.Add("id", std::to_string(id));
        request.Add("money", std::to_string(money));
        request.Add("level", std::to_string(level));
        request.Add("tutorial_last", std::to_string(TruncatedVariable("patrol_tutorial_step")));
        request.Add("game_version", G::O->Settings ? G::O->Settings->appVersion : std::string());
        request.Add("username", username);
        request.Add("platform", PlatformName());
        request.Add("lang", tessel::SystemLanguageName(tessel::Application::systemLanguage()));
        request.Add("version", tessel::Application::version());
        // Deliveries already applied here are reported so that the backend can stop handing them
        // over. The member is left out when there are none.
        confirmed = AppliedDeliveries();
        if (!confirmed.empty()) {
            request.Add("confirm", JoinNumbers(confirmed));
        }
    } else {
        request.Add("action", "registerUser");
        request.Add("init_version", tessel::Application::version());
    }
    client->SendRequest("gateway", request,
                        RequestListener(*this, [this, confirmed](const ResponseData& response) {
                            ApplyAnswer(response, confirmed);
                        }));
}

void PlayerData::netListener(const ResponseData& response) {
    // No report belongs to this answer, so the empty list keeps every stored number.
    ApplyAnswer(response, {});
}

// Stores a new id or applies a delivery of money. A numbered delivery counts once even if answers
// get lost: its number is stored with the money, sent as a confirmation with the next report, and
// forgotten only when an answer to that report arrives. Until then a repeat is recognised by its
// number.
void PlayerData::ApplyAnswer(const ResponseData& response, const std::vector<int64_t>& confirmed) {
    tessel::Debug::Log("jsonData: " + response.data.value_or("null"));
    // A failed or empty answer changes nothing. The stored numbers stay too, so the next report
    // confirms them again.
    if (!response.data || response.data->empty() || response.status != RequestStatus::OK) {
        return;
    }
    // Parsing is told not to throw; malformed text comes back as a discarded value.
    const nlohmann::json answer = nlohmann::json::parse(*response.data, nullptr, false);
    if (answer.is_discarded() || !answer.is_object()) {
        tessel::Debug::LogWarning("Backend answer ignored: data is not a JSON object");
        return;
    }
    const auto action = answer.find("action");
    // An action that is missing or not a string matches neither branch, and the answer is then
    // ignored.
    const bool isString = action != answer.end() && action->is_string();
    if (isString && *action == "registerUser") {
        const auto newId = answer.find("id");
        if (newId != answer.end() && !newId->is_null()) {
            // 0 is excluded because UpdateServerData takes it to mean not registered, and the
            // upper limit is what id can hold.
            if (auto value = IntegerIn(*newId, 1, std::numeric_limits<int32_t>::max())) {
                id = static_cast<int32_t>(*value);
                Metrics().SetVariable("id", id);
                UpdateVariables();
            } else {
                tessel::Debug::LogWarning("Backend id ignored, not an integer from 1 to 2147483647: " +
                                          newId->dump());
            }
        }
    }
    // Only the answer to a report goes further, so a registration leaves the applied deliveries
    // alone.
    if (!isString || *action != "getUserData") {
        return;
    }
    std::vector<int64_t> applied = AppliedDeliveries();
    std::optional<int64_t> delivered;
    const auto delivery = answer.find("delivery");
    if (delivery != answer.end() && !delivery->is_null()) {
        const auto moneyMember = delivery->is_object() ? delivery->find("money") : delivery->end();
        const bool hasMoney = delivery->is_object() && moneyMember != delivery->end();
        // A delivery without money counts as 0, whereas an empty value here means that the member
        // was present but unusable.
        const std::optional<int64_t> moneyValue =
            hasMoney ? IntegerIn(*moneyMember, std::numeric_limits<int32_t>::min(),
                                 std::numeric_limits<int32_t>::max())
                     : std::optional<int64_t>(0);
        const auto numberMember = delivery->is_object() ? delivery->find("number") : delivery->end();
        const bool numbered = delivery->is_object() && numberMember != delivery->end();
        // Only positive numbers are taken, as AppliedDeliveries would drop others when reading
        // them back. A delivery without a number is applied but not recorded, so a repeat of it
        // cannot be recognised.
        const std::optional<int64_t> number =
            numbered ? IntegerIn(*numberMember, 1, std::numeric_limits<int64_t>::max()) : std::nullopt;
        // Each refusal only logs and leaves delivered empty; the clean-up of confirmed numbers
        // below still runs.
        if (!delivery->is_object()) {
            tessel::Debug::LogWarning("Backend delivery ignored, not an object: " + delivery->dump());
        } else if (!moneyValue) {
            tessel::Debug::LogWarning("Backend delivery ignored, money not an integer in range: " +
                                      moneyMember->dump());
        } else if (numbered && !number) {
            tessel::Debug::LogWarning("Backend delivery ignored, number not a positive integer: " +
                                      numberMember->dump());
        } else {
            tessel::Debug::Log("moneyValue: " + std::to_string(*moneyValue));
            if (number && std::find(applied.begin(), applied.end(), *number) != applied.end()) {
                tessel::Debug::Log("Delivery " + std::to_string(*number) + " was applied already");
            } else {
                // The money and the number that marks it applied are stored together or not at all.
                tessel::SQLiteTransaction transaction(Metrics().Database());
                // A numbered delivery of 0 changes no money but is still recorded, so that it gets
                // confirmed.
                if (*moneyValue != 0) {
                    changeMoney(static_cast<int32_t>(*moneyValue));
                }
                if (number) {
                    applied.push_back(*number);
                    StoreAppliedDeliveries(applied);
                }
                transaction.Commit();
            }
            // Set for a repeated delivery as well as a new one, so that the clean-up below keeps
            // its number.
            delivered = number;
        }
    }
    // The backend has the confirmation of what that report carried; a number it hands over again
    // in this very answer stays until it is confirmed once more.
    if (!confirmed.empty()) {
        // With 5 and 6 confirmed and 5, 6 and 7 stored, a delivery of 7 leaves 7, while a repeated
        // delivery of 6 leaves 6 and 7. Without a numbered delivery the empty optional differs
        // from every number, so all confirmed ones go.
        std::erase_if(applied, [&](int64_t n) {
            return n != delivered && std::find(confirmed.begin(), confirmed.end(), n) != confirmed.end();
        });
        StoreAppliedDeliveries(applied);
    }
}

// Reads the stored comma-separated list, oldest first. A missing variable gives an empty list.
std::vector<int64_t> PlayerData::AppliedDeliveries() {
    const std::string text = Metrics().GetVariable("delivery_applied").text.value_or("");
    std::vector<int64_t> numbers;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find(',', start);
        if (end == std::string::npos) {
            end = text.size();
        }
        int64_t number = 0;
        const auto [ptr, ec] = std::from_chars(text.data() + start, text.data() + end, number);
        // A piece counts only if it is a positive number from end to end, so "4,,7a,9" gives 4 and
        // 9. A number too large for int64_t is skipped as well.
        if (ec == std::errc() && ptr == text.data() + end && number > 0) {
            numbers.push_back(number);
        }
        // Steps over the comma; after the last piece this lies beyond the text and ends the loop.
        start = end + 1;
    }
    return numbers;
}

void PlayerData::StoreAppliedDeliveries(const std::vector<int64_t>& numbers) {
    std::vector<int64_t> kept = numbers;
    if (kept.size() > kMaxAppliedDeliveries) {
        // New numbers are appended at the back, so the oldest are cut from the front: of 103
        // numbers the first 3 go.
        kept.erase(kept.begin(), kept.end() - static_cast<std::ptrdiff_t>(kMaxAppliedDeliveries));
    }
    Metrics().SetVariable("delivery_applied", JoinNumbers(kept));
}
