/*
 * Fills the profile screen from the profile and the stored totals, and saves a changed name. A
 * submit in the field leads to SaveName, which checks the text with NameProblem, writes it to the
 * metrics variable "username", updates the profile and reports the result through Tell. The reset
 * and menu controls both end in LoadOnce, where leaving_ lets a single scene change through.
 */
#include "screens/ProfileScreen.h"

#include <cstdint>

#include "data/DataManager.h"
#include "frame/G.h"
#include "frame/Global.h"
#include "frame/SceneLoader.h"
#include "profile/PlayerData.h"
#include "screens/WindowServices.h"

namespace {

// Strips spaces and tabs at both ends and keeps those inside. For " Ann " the first kept position
// is 1 and the last is 3, so the length is 3 - 1 + 1 = 3.
std::string Trimmed(const std::string& text) {
    const auto first = text.find_first_not_of(" \t");
    if (first == std::string::npos) {
        return "";
    }
    return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

void Put(const tessel::Ref<tessel::Text>& label, int32_t value) {
    if (label) {
        label->text = std::to_string(value);
    }
}

}  // namespace

// The length is taken after trimming, so 16 characters with blanks around them still pass and 17
// do not.
std::string ProfileScreen::NameProblem(const std::string& name) {
    const std::string trimmed = Trimmed(name);
    if (trimmed.empty()) {
        return "name_empty";
    }
    if (TextField::Length(trimmed) > kMaxNameLength) {
        return "name_too_long";
    }
    return "";
}

void ProfileScreen::Start() {
    Fill();
    if (nameField) {
        nameField->onSubmit.AddListener([this](const std::string&) { SaveName(); });
    }
}

void ProfileScreen::Fill() {
    // Without a profile the name, level and money stay as they are, while the totals below are
    // still filled.
    PlayerData* profile = G::O ? G::O->PlayerData.get() : nullptr;
    if (profile != nullptr) {
        profile->UpdateVariables();
        if (nameField) {
            nameField->SetText(profile->username);
        }
        Put(levelValue, profile->level);
        Put(moneyValue, profile->money);
    }
    Put(gamesValue, WindowServices::ReadInt("summary_games"));
    Put(winsValue, WindowServices::ReadInt("summary_wins"));
    Put(earnedValue, WindowServices::ReadInt("summary_money"));
    Put(roundsValue, WindowServices::ReadInt("summary_rounds"));
}

void ProfileScreen::Tell(const std::string& key, bool good) {
    if (!message) {
        return;
    }
    // The key doubles as the fallback, so a missing translation shows the key itself.
    std::string text = WindowServices::Text(key, key);
    // The first "{0}" in the message becomes 16; a text without it passes unchanged.
    if (const auto at = text.find("{0}"); at != std::string::npos) {
        text.replace(at, 3, std::to_string(kMaxNameLength));
    }
    message->text = text;
    message->color = good ? goodColor : badColor;
}

void ProfileScreen::SaveName() {
    if (!nameField) {
        return;
    }
    const std::string problem = NameProblem(nameField->text());
    if (!problem.empty()) {
        Tell(problem, false);
        return;
    }
    const std::string name = Trimmed(nameField->text());
    if (DataManager* metrics = WindowServices::Metrics()) {
        metrics->SetVariable("username", name);
    }
    if (G::O && G::O->PlayerData) {
        G::O->PlayerData->UpdateVariables();
    }
    // Shows the trimmed name, so that the field matches what was written to the store.
    nameField->SetText(name);
    nameField->Focus(false);
    Tell("name_saved", true);
}

void ProfileScreen::AskReset() {
    if (resetConfirmation && !leaving_) {
        resetConfirmation->SetActive(true);
    }
}

void ProfileScreen::CancelReset() {
    if (resetConfirmation) {
        resetConfirmation->SetActive(false);
    }
}

void ProfileScreen::ConfirmReset() {
    LoadOnce("Reset");
}

void ProfileScreen::BackToMenu() {
    LoadOnce("Menu");
}

void ProfileScreen::LoadOnce(const std::string& scene) {
    if (leaving_ || !G::O || !G::O->SceneLoader) {
        return;
    }
    // Set only once a loader is present, so a call without one leaves the controls working. It is
    // not cleared here, and AskReset also stops responding after it.
    leaving_ = true;
    G::O->SceneLoader->Load(scene);
}
