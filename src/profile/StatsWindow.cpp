/*
 * Fills the statistics window in a single pass when it starts. Start empties the row container,
 * reads the match history and the four summary variables from the metrics store, then makes one
 * row per match and writes the totals. Fill turns a match into a row's texts, colours and outcome
 * icon, using the same duration, date and money helpers throughout. The global object G::O and its
 * metrics store must exist before Start runs.
 */
#include "profile/StatsWindow.h"

#include <algorithm>
#include <charconv>
#include <ctime>
#include <memory>
#include <vector>

#include "data/DataManager.h"
#include "data/MetricsTypes/game_results.h"
#include "engine/core/Object.h"
#include "engine/ui/Image.h"
#include "frame/G.h"
#include "frame/Global.h"
#include "localization/LocalizationManager.h"
#include "profile/StatItem.h"

namespace {

int32_t Total(DataManager& metrics, const std::string& name) {
    return metrics.GetVariable(name).Integer();
}

std::string WithMoneyIcon(int32_t value) {
    return std::to_string(value) + " " + StatsWindow::kMoneyIcon;
}

}  // namespace

std::string StatsWindow::DurationText(int32_t seconds) {
    // Minutes are not split into hours: 3725 seconds gives "62:05".
    const int32_t rest = seconds % 60;
    return std::to_string(seconds / 60) + (rest < 10 ? ":0" : ":") + std::to_string(rest);
}

// The date follows the game's language, not the process's locale, which is often the C one.
std::string StatsWindow::DateText(const std::string& unixSeconds, tessel::SystemLanguage language) {
    long long value = 0;
    const char* end = unixSeconds.data() + unixSeconds.size();
    const auto [ptr, ec] = std::from_chars(unixSeconds.data(), end, value);
    // The whole text must be a number: "12x" stops before the end and empty text fails to parse,
    // so both give "".
    if (ec != std::errc() || ptr != end) {
        return "";
    }
    const std::time_t time = static_cast<std::time_t>(value);
    std::tm local{};
    if (localtime_r(&time, &local) == nullptr) {
        return "";
    }
    char text[16];
    const char* pattern = language == tessel::SystemLanguage::Russian ? "%d.%m.%y" : "%m/%d/%y";
    return std::strftime(text, sizeof text, pattern, &local) > 0 ? std::string(text) : std::string();
}

void StatsWindow::Fill(StatItem& item, const MetricsTypes::game_results& match,
                       tessel::SystemLanguage language) {
    item.valueDate->text = DateText(match.datetime, language);
    item.valueRounds->text = std::to_string(match.rounds);
    item.valueTime->text = DurationText(match.duration);
    item.valueScore->text = WithMoneyIcon(match.money);

    tessel::Image* background = item.GetComponent<tessel::Image>();
    tessel::Color text = item.colorNeutral;
    bool win = false;
    bool lose = false;
    // A win depends on the flag alone, whatever the money. Without it, zero or negative money
    // counts as a loss. A match with is_win 0 and money 50 is neither: its text is neutral, both
    // icons are hidden, and the background and score colour stay as the template has them.
    if (match.is_win == 1) {
        text = item.colorWin;
        win = true;
        if (background != nullptr) {
            background->color = item.bgColorWin;
        }
    } else if (match.money <= 0) {
        text = item.colorLose;
        lose = true;
        if (background != nullptr) {
            background->color = item.bgColorLose;
        }
        item.valueScore->color = item.pointsColorLose;
    }
    for (tessel::Text* label : {item.valueDate.get(), item.valueRounds.get(), item.valueTime.get()}) {
        label->color = text;
    }
    item.iconWin->SetActive(win);
    item.iconlose->SetActive(lose);
}

void StatsWindow::Start() {
    tessel::Transform& container = *statsContainer;
    std::vector<tessel::Ref<tessel::Object>> old;
    // The children are gathered before any is destroyed, because immediate destruction would shift
    // the indices during the walk.
    for (int i = container.childCount() - 1; i >= 0; --i) {
        old.emplace_back(container.GetChild(i).gameObject());
    }
    for (const auto& child : old) {
        if (tessel::Object* object = child.get()) {
            tessel::DestroyImmediate(*object);
        }
    }

    DataManager& metrics = *G::O->Metrics;
    const tessel::SystemLanguage language = G::O->L10n ? G::O->L10n->lang() : tessel::SystemLanguage::English;
    auto matches = metrics.GetTableData<MetricsTypes::game_results>();
    // Puts the last stored match in the top row.
    std::reverse(matches.begin(), matches.end());
    // The totals are read before any row is made, so an error from a missing variable leaves no
    // new rows behind.
    const int32_t wins = Total(metrics, "summary_wins");
    const int32_t earned = Total(metrics, "summary_money");
    const int32_t games = Total(metrics, "summary_games");
    const int32_t rounds = Total(metrics, "summary_rounds");

    for (const auto& match : matches) {
        tessel::Object& row = tessel::Instantiate(statsItemPrefab, &container);
        row.transform().SetLocalScale({1, 1, 1});
        Fill(*row.GetComponent<StatItem>(), *match, language);
    }

    totalWinsValue->text = std::to_string(wins);
    totalEarnedValue->text = WithMoneyIcon(earned);
    totalGamesValue->text = std::to_string(games);
    totalRoundsValue->text = std::to_string(rounds);
}
