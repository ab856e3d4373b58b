#include "profile/PlayerData.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <optional>
#include <utility>

#include "data/DataManager.h"
#include "data/MetricsTypes/achievements_log.h"
#include "data/MetricsTypes/game_results.h"
#include "engine/core/Debug.h"
#include "engine/notify/NotificationManager.h"
#include "frame/G.h"
#include "frame/Global.h"
#include "frame/UNIXTime.h"
#include "localization/LocalizationManager.h"
#include "ui/PopupGUI.h"

namespace {

constexpr int32_t kDaySeconds = 86400;
constexpr int32_t kFreeEnergySeconds = 3600;
// The match history keeps this many matches once the new one is added.
constexpr std::size_t kKeptMatches = 21;

// A stored number read as an integer: truncated towards zero. A damaged store may hold a number
// no 32-bit integer can take; it is held at the nearest end instead of overflowing.
int32_t Truncated(double number) {
    // std::clamp passes NaN through, because comparisons with it are false, and converting NaN to
    // an integer is undefined.
    if (std::isnan(number)) {
        return 0;
    }
    // A double holds both 32-bit ends exactly, so the cast stays in range: 3e9 gives 2147483647
    // and -2.7 gives -2.
    constexpr double lowest = std::numeric_limits<int32_t>::min();
    constexpr double highest = std::numeric_limits<int32_t>::max();
    return static_cast<int32_t>(std::clamp(std::trunc(number), lowest, highest));
}

// Callers add in 64 bits and narrow here, so 2147483647 + 1 stays 2147483647 instead of
// overflowing.
int32_t Clamped(int64_t value) {
    return static_cast<int32_t>(
        std::clamp<int64_t>(value, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
}

DataManager& Metrics() {
    return *G::O->Metrics;
}

int32_t IntegerVariable(const std::string& name) {
    return Truncated(Metrics().GetVariable(name).number);
}

// Adds to a float counter: read, add, written back with the float write.
void AddToTotal(const std::string& name, int32_t amount) {
    const float total = Metrics().GetVariable(name).number;
    Metrics().SetVariable(name, static_cast<float>(static_cast<double>(total) + amount));
}

// A new profile's name in the language it is made in; "Player" before a language is chosen.
std::string DefaultName() {
    LocalizationManager* l10n = G::O ? G::O->L10n.get() : nullptr;
    if (l10n == nullptr || l10n->lang() == tessel::SystemLanguage::Unknown) {
        return "Player";
    }
    const std::string name = l10n->GetText("default_name");
    return name.empty() ? "Player" : name;
}

}  // namespace

PlayerData::PlayerData() : clock(&Vare::UNIXTime::Now) {}

void PlayerData::Start() {
    // Fills id from the store, so the test below does not see the field's initial 0.
    GameStart();
    // The resume hook only reports registered players, so a new player is registered here.
    if (id == 0) {
        UpdateServerData();
    }
}

void PlayerData::OnApplicationPause(bool pause) {
    if (pause || id < 1) {
        return;
    }
    tessel::Debug::Log("UNPAUSED");
    UpdateServerData();
}

void PlayerData::GameStart() {
    UpdateVariables();
    tessel::NotificationManager::Get();
    Invoke("createNotifications", 1.0f, [this] { createNotifications(); });
}

void PlayerData::UpdateVariables() {
    DataManager& metrics = Metrics();
    id = IntegerVariable("id");
    level = IntegerVariable("level");
    exp = IntegerVariable("exp");
    energy = IntegerVariable("energy");
    money = IntegerVariable("money");
    username = metrics.GetVariable("username").text.value_or("");
    if (username.empty()) {
        // Stored once: a later change of language keeps the name as it was given.
        username = DefaultName();
        metrics.SetVariable("username", username);
    }
    if (metrics.GetVariable("free_energy_time").text.value_or("").empty()) {
        metrics.SetVariable("free_energy_time", std::string("0"));
    }
}

void PlayerData::changeMoney(int32_t moneyValue) {
    // The store is read again because the field may be older than another component's write. A
    // stored 50 changed by -80 gives 0, not -30.
    money = std::max(0, Clamped(int64_t{IntegerVariable("money")} + moneyValue));
    Metrics().SetVariable("money", money);
}

void PlayerData::changeExp(int32_t expValue) {
    exp = std::max(0, Clamped(int64_t{IntegerVariable("exp")} + expValue));
    Metrics().SetVariable("exp", exp);
}

void PlayerData::changeEnergy(int32_t energyValue) {
    energy = Clamped(int64_t{IntegerVariable("energy")} + energyValue);
    Metrics().SetVariable("energy", energy);
}

void PlayerData::createNotifications() {
    // A stored time of 1000 at clock 1600 leaves 1000 + 3600 - 1600 = 3000 seconds; once the hour
    // has passed the result is negative.
    secLeft = Clamped(int64_t{IntegerVariable("free_energy_time")} + kFreeEnergySeconds - clock());
}

void PlayerData::CheckingForRecords() {
    DataManager& metrics = Metrics();
    const int64_t limit = int64_t{clock()} - kDaySeconds;

    int32_t rounds24 = 0;
    int32_t matches24 = 0;
    int32_t wins24 = 0;
    int32_t bestPrize = 0;
    bool stale = false;
    // Read in place and the old rows dropped in one statement: a long day of play leaves tens of
    // thousands of rows, which copied and deleted one by one took seconds at the day's turn.
    metrics.ForEachRowData<MetricsTypes::achievements_log>([&](const MetricsTypes::achievements_log& round) {
        if (round.date < limit) {
            stale = true;
            return;
        }
        ++rounds24;
        if (round.final_round == 1) {
            ++matches24;
        }
        if (round.player_id == 1) {
            ++wins24;
            bestPrize = std::max(bestPrize, round.prize);
        }
    });
    if (stale) {
        metrics.DeleteRowsWhere<MetricsTypes::achievements_log>("\"date\" < ?", limit);
    }

    // A running minimum that starts again after a match of no duration.
    int32_t shortest = 0;
    for (const auto& match : metrics.GetTableData<MetricsTypes::game_results>()) {
        if (shortest == 0 || match->duration < shortest) {
            shortest = match->duration;
        }
    }

    const int32_t milestone = IntegerVariable("round_wins") / 5 * 5;

    const std::array<std::pair<const char*, int32_t>, 6> candidates = {{
        {"record6", rounds24},
        {"record5", matches24},
        {"record4", milestone},
        {"record3", shortest},
        {"record2", bestPrize},
        {"record1", wins24},
    }};
    std::optional<std::pair<std::string, int32_t>> banner;
    for (const auto& [record, candidate] : candidates) {
        if (candidate <= IntegerVariable(record)) {
            continue;
        }
        metrics.SetVariable(record, candidate);
        banner.emplace(G::O->L10n->GetText(record), candidate);
    }
    if (!banner) {
        return;
    }
    // Between scenes, or in a scene without windows, there is no factory to show the banner.
    if (PopupGUI* popups = G::O->popupGUI.get()) {
        popups->ShowAchievment(banner->first, banner->second);
    }
}

// The parameter money hides the field of the same name; the player's balance is not changed here.
void PlayerData::recordMatchResult(int32_t money, int32_t rounds, int32_t duration, int32_t winner_id) {
    DataManager& metrics = Metrics();
    const int32_t now = clock();

    const auto history = metrics.GetTableData<MetricsTypes::game_results>();
    // Makes room before the new row is added: 21 rows become 20, then 21 again. The front row is
    // taken as the oldest, so this depends on the table's order.
    if (history.size() >= kKeptMatches) {
        metrics.DeleteRowData<MetricsTypes::game_results>(history.front()->id);
    }

    if (winner_id == 1) {
        AddToTotal("summary_wins", 1);
    }
    // This total has no floor, so a negative result lowers it.
    AddToTotal("summary_money", money);
    AddToTotal("summary_games", 1);
    AddToTotal("summary_rounds", rounds);

    auto match = std::make_shared<MetricsTypes::game_results>();
    // Stored as decimal text, the form StatsWindow::DateText parses back.
    match->datetime = std::to_string(now);
    match->rounds = rounds;
    match->money = money;
    match->duration = duration;
    match->is_win = winner_id == 1 ? 1 : 0;
    metrics.AddRowData(match);

    showAdsInMenu = true;
}
