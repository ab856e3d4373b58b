#pragma once

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "data/DataManager.h"
#include "data/MetricsTypes/achievements_log.h"
#include "data/MetricsTypes/game_results.h"
#include "engine/anim/Animator.h"
#include "engine/core/Lifecycle.h"
#include "engine/core/Object.h"
#include "engine/platform/Application.h"
#include "engine/sqlite/SQLiteConnection.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Text.h"
#include "frame/G.h"
#include "frame/Global.h"
#include "localization/LocalizationManager.h"
#include "profile/PlayerData.h"
#include "scenes/DataStores.h"
#include "scenes/WindowAnimations.h"
#include "support/EngineFixture.h"
#include "support/TempFolder.h"
#include "ui/PopupGUI.h"

namespace profile_test {

// A fixed "now" for the profile, well inside the 32-bit range.
inline constexpr int32_t kNow = 1'800'000'000;

// The registry with the game's three stores (metrics on a fresh file in a temporary folder, the
// installed localization database in `language`, English unless a test says), a popup factory with its
// achievement banner and the profile on its clock, started as the globals scene starts them.
class ProfileFixture : public testing_support::EngineFixture {
protected:
    ProfileFixture() {
        tessel::Application::SetPersistentDataPath(folder.path());
        tessel::Application::SetDataPath(CARDROW_BINARY_DIR "/data");
    }
    ~ProfileFixture() override {
        engine.reset();
        tessel::Application::SetPersistentDataPath("");
        tessel::Application::SetDataPath("");
    }

    // Builds the objects; the profile starts on the next frame.
    void Build() {
        tessel::Lifecycle::ConstructionScope scope;
        tessel::Object& root = tessel::Object::Create("Globals");
        Global& global = root.AddComponent<Global>();
        DataStores stores = DataStores::Build(root.transform());
        global.Metrics = stores.metrics;
        auto& l10n = stores.localization->gameObject().AddComponent<LocalizationManager>();
        l10n.supportedLanguages = {tessel::SystemLanguage::English, tessel::SystemLanguage::Russian};
        l10n.defaultLanguage = language;
        l10n.useDefaultLanguage = true;
        global.L10n = l10n;

        tessel::Object& popups = tessel::Object::CreateUI("Popups");
        PopupGUI& factory = popups.AddComponent<PopupGUI>();
        tessel::Object& banner = tessel::Object::CreateUI("Achievement", &popups.transform());
        banner.AddComponent<tessel::CanvasGroup>();
        bannerAnimator = &banner.AddComponent<tessel::Animator>();
        bannerAnimator->runtimeAnimatorController = MakeAchievementController();
        bannerText = &tessel::Object::CreateUI("Text", &banner.transform()).AddComponent<tessel::Text>();
        bannerScore = &tessel::Object::CreateUI("Score", &banner.transform()).AddComponent<tessel::Text>();
        factory.achievmentBlock = bannerAnimator;
        factory.achievmentText = bannerText;
        factory.achievmentScore = bannerScore;

        tessel::Object& profileObject = tessel::Object::Create("PlayerData", &root.transform());
        profile = &profileObject.AddComponent<PlayerData>();
        profile->clock = [this] { return now; };
        global.PlayerData = profile;
    }

    // Builds and runs the first frame.
    void Begin() {
        Build();
        Frames(1);
    }

    DataManager& Metrics() { return *G::O->Metrics; }
    // The language the texts are in; set before Build.
    tessel::SystemLanguage language = tessel::SystemLanguage::English;
    float Number(const std::string& name) { return Metrics().GetVariable(name).number; }

    // record1 to record6 as stored.
    std::array<int32_t, 6> StoredRecords() {
        std::array<int32_t, 6> records{};
        for (int i = 0; i < 6; ++i) {
            records[i] = static_cast<int32_t>(Number("record" + std::to_string(i + 1)));
        }
        return records;
    }

    void AddRound(int32_t ageSeconds, int32_t winner, int32_t prize, bool finalRound = false) {
        auto row = std::make_shared<MetricsTypes::achievements_log>();
        row->game_id = 1;
        row->duration = 60;
        row->date = now - ageSeconds;
        row->prize = prize;
        row->player_id = winner;
        row->final_round = finalRound ? 1 : 0;
        Metrics().AddRowData(row);
    }

    void AddMatch(int32_t duration) {
        auto row = std::make_shared<MetricsTypes::game_results>();
        row->duration = duration;
        row->datetime = std::to_string(now);
        Metrics().AddRowData(row);
    }

    bool BannerShown() const { return bannerAnimator->GetCurrentStateName() == "AchievementAni"; }

    // A separate connection to the metrics file, to see what the store wrote.
    tessel::SQLiteConnection Inspect() {
        return tessel::SQLiteConnection(folder / kMetricsFileName, tessel::SQLiteOpenMode::ReadOnly);
    }

    testing_support::TempFolder folder;
    int32_t now = kNow;
    PlayerData* profile = nullptr;
    tessel::Animator* bannerAnimator = nullptr;
    tessel::Text* bannerText = nullptr;
    tessel::Text* bannerScore = nullptr;
};

}  // namespace profile_test
