// PlayerData's synchronisation with the backend: the report or registration, and its answer.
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
#include "backend/SecretMask.h"
#include "backend/SyncAnswer.h"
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

// The request header that carries the player's secret.
constexpr const char* kSecretHeader = "X-Cardrow-Secret";

// Unconfirmed delivery numbers kept; the backend refuses a longer confirmation.
constexpr std::size_t kMaxAppliedDeliveries = 100;

DataManager& Metrics() {
    return *G::O->Metrics;
}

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
        default:
            return "Tessel Player";
    }
}

std::string JoinNumbers(const std::vector<int64_t>& numbers) {
    std::string text;
    for (int64_t number : numbers) {
        text += (text.empty() ? "" : ",") + std::to_string(number);
    }
    return text;
}

}  // namespace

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
        confirmed = AppliedDeliveries();
        if (!confirmed.empty()) {
            request.Add("confirm", JoinNumbers(confirmed));
        }
        // Players registered before the backend issued secrets have none until it gives them one.
        // In a header, not the address or the body, which proxies and logs keep.
        const std::string secret = Metrics().GetVariable("backend_secret").text.value_or("");
        if (!secret.empty()) {
            request.headers.emplace_back(kSecretHeader, secret);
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
    ApplyAnswer(response, {});
}

void PlayerData::ApplyAnswer(const ResponseData& response, const std::vector<int64_t>& confirmed) {
    tessel::Debug::Log("jsonData: " + MaskSecrets(response.data.value_or("null")));
    if (response.status == RequestStatus::Refused) {
        syncRefused = true;
        tessel::Debug::LogWarning(
            "Backend refused the profile's report: it does not know this player or this game's secret");
        return;
    }
    if (response.status == RequestStatus::OK) {
        syncRefused = false;
    }
    if (!response.data || response.data->empty() || response.status != RequestStatus::OK) {
        return;
    }
    const SyncAnswer answer = SyncAnswer::Read(*response.data);
    for (const std::string& warning : answer.warnings) {
        tessel::Debug::LogWarning(warning);
    }
    if (answer.id) {
        // The id and the secret of its reports are stored together; an earlier id's secret goes.
        tessel::SQLiteTransaction transaction(Metrics().Database());
        id = *answer.id;
        Metrics().SetVariable("id", id);
        Metrics().SetVariable("backend_secret", answer.secret.value_or(""));
        transaction.Commit();
        UpdateVariables();
    }
    if (answer.action != "getUserData") {
        return;
    }
    if (answer.secret) {
        // A player from before secrets is given one with its first report; later ones need it.
        Metrics().SetVariable("backend_secret", *answer.secret);
    }
    std::vector<int64_t> applied = AppliedDeliveries();
    std::optional<int64_t> delivered;
    if (answer.delivery) {
        const SyncAnswer::Delivery& delivery = *answer.delivery;
        tessel::Debug::Log("moneyValue: " + std::to_string(delivery.money));
        // The backend's numbers only grow and it hands the oldest first, so a number at or below
        // the highest applied one was paid already, also when an answer arrives late, after a
        // later report has had its confirmation taken.
        if (delivery.number && *delivery.number <= HighestDelivery()) {
            tessel::Debug::Log("Delivery " + std::to_string(*delivery.number) + " was applied already");
            if (std::find(applied.begin(), applied.end(), *delivery.number) == applied.end()) {
                applied.push_back(*delivery.number);
                StoreAppliedDeliveries(applied);
            }
        } else {
            // The money and the number that marks it applied are stored together or not at all.
            tessel::SQLiteTransaction transaction(Metrics().Database());
            if (delivery.money != 0) {
                changeMoney(delivery.money);
            }
            if (delivery.number) {
                applied.push_back(*delivery.number);
                StoreAppliedDeliveries(applied);
                Metrics().SetVariable("delivery_highest", std::to_string(*delivery.number));
            }
            transaction.Commit();
        }
        delivered = delivery.number;
    }
    // The backend has the confirmation of what that report carried; a number it hands over again
    // in this very answer stays until it is confirmed once more.
    if (!confirmed.empty()) {
        std::erase_if(applied, [&](int64_t n) {
            return n != delivered && std::find(confirmed.begin(), confirmed.end(), n) != confirmed.end();
        });
        StoreAppliedDeliveries(applied);
    }
}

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
        if (ec == std::errc() && ptr == text.data() + end && number > 0) {
            numbers.push_back(number);
        }
        start = end + 1;
    }
    return numbers;
}

int64_t PlayerData::HighestDelivery() {
    const std::string text = Metrics().GetVariable("delivery_highest").text.value_or("");
    int64_t highest = 0;
    const auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), highest);
    if (ec != std::errc() || ptr != text.data() + text.size()) {
        highest = 0;
    }
    // A profile from before the mark: the numbers it still holds were applied.
    for (int64_t number : AppliedDeliveries()) {
        highest = std::max(highest, number);
    }
    return highest;
}

void PlayerData::StoreAppliedDeliveries(const std::vector<int64_t>& numbers) {
    std::vector<int64_t> kept = numbers;
    if (kept.size() > kMaxAppliedDeliveries) {
        kept.erase(kept.begin(), kept.end() - static_cast<std::ptrdiff_t>(kMaxAppliedDeliveries));
    }
    Metrics().SetVariable("delivery_applied", JoinNumbers(kept));
}
