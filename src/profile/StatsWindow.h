#pragma once

#include <cstdint>
#include <string>

#include "engine/core/Ref.h"
#include "engine/core/Transform.h"
#include "engine/platform/SystemLanguage.h"
#include "engine/scene/Prefab.h"
#include "engine/ui/Text.h"
#include "ui/PopupController.h"

namespace MetricsTypes {
class game_results;
}
class StatItem;

// The statistics window: the lifetime totals and one row per stored match, newest first, coloured
// by the match's outcome. Filled once, on its first frame.
class StatsWindow : public PopupController {
public:
    // Its root carries a StatItem and the row's background Image.
    tessel::Prefab statsItemPrefab;
    tessel::Ref<tessel::Transform> statsContainer;
    tessel::Ref<tessel::Text> totalWinsValue;
    tessel::Ref<tessel::Text> totalEarnedValue;
    tessel::Ref<tessel::Text> totalGamesValue;
    tessel::Ref<tessel::Text> totalRoundsValue;

    // Replaces the rows by the match history and writes the totals. A missing total variable raises
    // the store's error.
    void Start() override;

    // The inline money icon that follows a money value.
    static constexpr const char* kMoneyIcon = "<sprite=\"IconMoney\" index=0>";
    // Minutes ":" two-digit seconds: 125 gives "2:05".
    static std::string DurationText(int32_t seconds);
    // The Unix time in seconds as a short date in local time, written as the language writes it:
    // dd.mm.yy in Russian, mm/dd/yy in English; "" for a text that is no number.
    static std::string DateText(const std::string& unixSeconds, tessel::SystemLanguage language);
    // Fills one row from one match, its date in that language.
    static void Fill(StatItem& item, const MetricsTypes::game_results& match,
                     tessel::SystemLanguage language);
};
