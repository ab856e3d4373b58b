/*
 * Runs the menu scene: at start-up it restores the switches from the metrics store, picks the
 * logo, shows an advert that is due and schedules the records check; afterwards it answers the
 * controls and Escape. Both switches work alike: a call with false shows the stored value, one
 * with true moves on and stores the result, so the store and not this class holds the choice.
 * Scene loads and windows each pass through one gate, and a load that has begun closes both.
 */
#include "screens/MainMenuController.h"

#include <cstdint>

#include "data/DataManager.h"
#include "engine/core/Debug.h"
#include "engine/core/Object.h"
#include "engine/core/RectTransform.h"
#include "engine/input/Input.h"
#include "engine/platform/Application.h"
#include "engine/platform/SystemLanguage.h"
#include "engine/scene/Resources.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/PointerScript.h"
#include "frame/G.h"
#include "frame/Global.h"
#include "frame/SceneLoader.h"
#include "game/BotLevel.h"
#include "localization/LocalizationManager.h"
#include "profile/PlayerData.h"
#include "profile/StatsWindow.h"
#include "screens/SettingsWindow.h"
#include "screens/WindowServices.h"
#include "ui/KeyboardNavigator.h"
#include "ui/PopupGUI.h"

namespace {

DataManager* Metrics() {
    return G::O ? G::O->Metrics.get() : nullptr;
}

}  // namespace

void MainMenuController::Start() {
    // 1. The seat and strength switches show the stored choices.
    setSwitchState(false);
    setLevelState(false);
    // 2. The logo in the game's language, or its text when the picture is missing.
    const bool russian = G::O && G::O->L10n && G::O->L10n->lang() == tessel::SystemLanguage::Russian;
    const auto logo = tessel::Resources::Load<tessel::Sprite>(russian ? "UI/LogoRu" : "UI/LogoEn");
    if (logoImage) {
        // One null test decides both parts: with a picture the image shows and the label is off,
        // without one the reverse, so the two do not overlap.
        logoImage->sprite = logo;
        logoImage->gameObject().SetActive(logo != nullptr);
    }
    if (logoText) {
        logoText->SetEnabled(logo == nullptr);
        if (!russian && !logoTextEn.empty()) {
            logoText->text = logoTextEn;
        }
    }
    // 3. The interstitial a finished match has earned.
    if (TakeMenuInterstitial()) {
        WindowServices::ShowInterstitial();
    }
    // 4. The records check, once the menu has settled.
    Invoke("TestDelay", 0.5f, [this] { TestDelay(); });
}

bool MainMenuController::TakesInput() {
    const tessel::Scene* scene = tessel::SceneManager::GetActiveScene();
    if (scene == nullptr || scene->name() != "Menu") {
        return false;
    }
    const MainMenuController* menu = tessel::Object::FindObjectOfType<MainMenuController>();
    tessel::Object* start = tessel::Object::Find("PlayButton");
    if (menu == nullptr || menu->leaving() || start == nullptr) {
        return false;
    }
    const auto& rect = static_cast<const tessel::RectTransform&>(start->transform());
    // Being on the active scene is not enough, as a window or loading screen can lie on top. The
    // button's centre is tested as a pointer would hit it, and the front hit must belong to the
    // button.
    const auto hits = tessel::EventSystem::RaycastAll(tessel::PointerScript::ScreenCentre(rect));
    return !hits.empty() && hits.front().gameObject &&
           hits.front().gameObject->transform().IsChildOf(start->transform());
}

bool MainMenuController::TakeMenuInterstitial() {
    PlayerData* profile = G::O ? G::O->PlayerData.get() : nullptr;
    if (profile == nullptr) {
        return false;
    }
    const int32_t interrupted = WindowServices::ReadInt("interrupted_games");
    const bool due =
        profile->showAdsInMenu || (profile->checkInterrupted && interrupted > 0 && interrupted % 3 == 0);
    // The count stays where it is after the advert, so without clearing the flag a count of 3
    // would be due again at each visit. A flagged count of 4 is not due and leaves the flag set.
    // The test above 0 is needed because 0 also divides by 3.
    if (due) {
        profile->showAdsInMenu = false;
        profile->checkInterrupted = false;
    }
    return due;
}

void MainMenuController::setLevelState(bool doSwitch) {
    DataManager* metrics = Metrics();
    if (metrics == nullptr || !levelAnimator) {
        tessel::Debug::LogWarning("The strength switch needs the metrics store and its animator");
        return;
    }
    // A setting per seat (from the autoplay) shows as the first bot's strength.
    const BotLevel stored = SeatLevels(metrics->GetVariable("bot_level").text.value_or(""), 2)[1];
    // This path writes nothing, so opening the menu leaves a setting per seat intact.
    if (!doSwitch) {
        ShowLevelCaption(stored);
        levelAnimator->Play("Level" + std::string(stored == BotLevel::easy   ? "Easy"
                                                  : stored == BotLevel::hard ? "Hard"
                                                                             : "Normal"));
        levelAnimator->StopPlayback();
        return;
    }
    const BotLevel next = stored == BotLevel::easy     ? BotLevel::normal
                          : stored == BotLevel::normal ? BotLevel::hard
                                                       : BotLevel::easy;
    // Start-up left the animator stopped on a resting state, so it is rebound before the turn
    // plays.
    levelAnimator->Rebind();
    levelAnimator->Play(next == BotLevel::normal ? "LevelTurnNormal"
                        : next == BotLevel::hard ? "LevelTurnHard"
                                                 : "LevelTurnEasy");
    // One level name replaces the whole stored text, so a setting per seat is lost at the first
    // press.
    metrics->SetVariable("bot_level", BotLevelName(next));
    ShowLevelCaption(next);
}

void MainMenuController::ShowLevelCaption(BotLevel level) {
    if (!levelCaption) {
        return;
    }
    const char* key = level == BotLevel::easy   ? "bots_easy"
                      : level == BotLevel::hard ? "bots_hard"
                                                : "bots_normal";
    LocalizationManager* l10n = G::O ? G::O->L10n.get() : nullptr;
    // Without localization the caption falls back to the level's stored name.
    levelCaption->text = l10n != nullptr ? l10n->GetText(key) : BotLevelName(level);
}

void MainMenuController::ToggleBotLevel() {
    setLevelState(true);
}

void MainMenuController::setSwitchState(bool doSwitch) {
    DataManager* metrics = Metrics();
    if (metrics == nullptr || !switcherAnimator) {
        tessel::Debug::LogWarning("The seat switch needs the metrics store and its animator");
        return;
    }
    // The fraction is cut off, so 3.7 counts as three seats. Any value but 3, even 0, shows as on,
    // and the next press stores 3.
    const auto seats = static_cast<std::int32_t>(metrics->GetVariable("players_number").number);
    if (!doSwitch) {
        switcherAnimator->Play(seats == 3 ? "SwitcherOff" : "SwitcherOn");
        switcherAnimator->StopPlayback();
        return;
    }
    switcherAnimator->Rebind();
    if (seats == 3) {
        switcherAnimator->Play("SwitcherTurnOn");
        metrics->SetVariable("players_number", 4);
    } else {
        switcherAnimator->Play("SwitcherTurnOff");
        metrics->SetVariable("players_number", 3);
    }
}

void MainMenuController::TogglePlayerNumber() {
    setSwitchState(true);
}

void MainMenuController::TestDelay() {
    if (G::O && G::O->PlayerData) {
        G::O->PlayerData->CheckingForRecords();
    }
}

void MainMenuController::LoadOnce(const std::string& scene) {
    if (leaving_) {
        return;
    }
    if (!G::O || !G::O->SceneLoader) {
        tessel::Debug::LogWarning("No scene loader to open " + scene + " with");
        return;
    }
    // Set after the loader check, so a press that found no loader can be repeated. Nothing here
    // sets it back: from now on further loads and windows are refused.
    leaving_ = true;
    G::O->SceneLoader->Load(scene);
}

void MainMenuController::StartGame() {
    LoadOnce("Game");
}

void MainMenuController::OpenProfile() {
    LoadOnce("Profile");
}

// Takes the call that opens the window, so that the checks are made before anything is created.
template <typename Open>
void MainMenuController::OpenWindow(Open open) {
    PopupGUI* popups = G::O ? G::O->popupGUI.get() : nullptr;
    if (leaving_ || (window_ && !window_->IsHiding()) || popups == nullptr) {
        return;
    }
    // Kept so that the next press can tell whether this window is still up.
    window_ = &open(*popups);
}

void MainMenuController::OpenSettings() {
    // The return type is spelled out because a lambda would otherwise return by value, and
    // OpenWindow needs the address of the window itself.
    OpenWindow([](PopupGUI& popups) -> PopupController& { return popups.ShowSettingsPopup(); });
}

void MainMenuController::OpenRules() {
    OpenWindow([](PopupGUI& popups) -> PopupController& { return popups.ShowRulesPopup(); });
}

void MainMenuController::OpenStats() {
    OpenWindow([](PopupGUI& popups) -> PopupController& { return popups.ShowStatsPopup(); });
}

void MainMenuController::Quit() {
    tessel::Application::Quit();
}

void MainMenuController::AskToQuit() {
    OpenWindow([](PopupGUI& popups) -> PopupController& { return popups.ShowQuitConfirmationPopup(); });
}

void MainMenuController::Update() {
    // A window in front, or an advert, takes its own Escape later in the frame.
    if (tessel::Input::GetKeyDown(tessel::KeyCode::Escape) && !KeyboardNavigator::Covered() && TakesInput()) {
        // The press is used up before the confirmation opens; otherwise code that looks for Escape
        // later in the same frame could act on it too.
        tessel::Input::TakeKeyDown(tessel::KeyCode::Escape);
        AskToQuit();
    }
}
