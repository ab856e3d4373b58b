/*
 * Picks the language the game is shown in and looks up texts for it. Start finds the DataManager
 * and runs ChooseLanguage, which sets loclang; text lookups then read the table cell for loclang.
 * Texts found by key are cached, so a change of language has to go through ChooseLanguage, which
 * empties the caches.
 */
#include "localization/LocalizationManager.h"

#include <algorithm>
#include <stdexcept>

#include "engine/platform/Application.h"
#include "localization/LanguageChoice.h"

namespace {

// A function-local static is built on first use, so the override can be set before any manager
// exists. It is read only in ChooseLanguage; setting it later changes nothing until that runs
// again.
std::optional<tessel::SystemLanguage>& DeviceLanguageOverride() {
    static std::optional<tessel::SystemLanguage> language;
    return language;
}

}  // namespace

void LocalizationManager::SetDeviceLanguageOverride(std::optional<tessel::SystemLanguage> language) {
    DeviceLanguageOverride() = language;
}

void LocalizationManager::Start() {
    dataManager = tessel::Ref<DataManager>(GetComponent<DataManager>());
    ChooseLanguage();
}

void LocalizationManager::ChooseLanguage() {
    // Replaces both caches with empty ones, dropping texts of the previous language. Their
    // presence also marks the manager as started for RequireStarted.
    localeText.emplace();
    genericKeyText.emplace();

    // --lang, else the player's choice in the settings, else the desktop's languages in order.
    std::optional<tessel::SystemLanguage> chosen = DeviceLanguageOverride();
    if (!chosen) {
        chosen = LanguageChoice::Stored();
    }
    // An explicit choice is the sole candidate, so when it is not supported the default language
    // follows, not the desktop's next one.
    const std::vector<tessel::SystemLanguage> candidates =
        chosen ? std::vector<tessel::SystemLanguage>{*chosen} : tessel::Application::systemLanguages();
    syslang = chosen.value_or(tessel::Application::systemLanguage());
    systemLanguage = tessel::SystemLanguageName(syslang);

    // Stays in force when useDefaultLanguage is set or no candidate is supported.
    loclang = defaultLanguage;
    if (!useDefaultLanguage) {
        for (const tessel::SystemLanguage candidate : candidates) {
            tessel::SystemLanguage language = candidate;
            for (const LangSubstitute& rule : invalidLanguages) {
                // Rules are compared with the candidate, not with an earlier replacement, so they
                // do not chain and the first match wins. With a rule from Ukrainian to Russian,
                // and English and Russian supported, a desktop list of German, Ukrainian gives
                // Russian: German has no rule and is skipped.
                if (rule.invalidLanguage == candidate) {
                    language = rule.validLanguage;
                    break;
                }
            }
            if (std::find(supportedLanguages.begin(), supportedLanguages.end(), language) !=
                supportedLanguages.end()) {
                loclang = language;
                break;
            }
        }
    }
    localizationLanguage = tessel::SystemLanguageName(loclang);
}

std::string LocalizationManager::GetText(const std::string& rowTextKey) {
    RequireStarted();
    // A hit saves the walk over the rows below. Failed lookups throw before anything is stored, so
    // they search again each time.
    if (auto cached = genericKeyText->find(rowTextKey); cached != genericKeyText->end()) {
        return cached->second;
    }
    std::shared_ptr<L10nTypes::Generic> found;
    for (const auto& row : Store().GetTableData<L10nTypes::Generic>()) {
        if (row->key == rowTextKey) {
            found = row;
            break;
        }
    }
    if (!found) {
        throw LocalizationManagerException("No Generic row with key '" + rowTextKey + "'!");
    }
    const std::string* cell = Cell(*found);
    if (cell == nullptr) {
        throw LocalizationManagerException("No localization for " +
                                           std::string(tessel::SystemLanguageName(loclang)) + " in Generic!");
    }
    // Hands back the text from its new cache entry.
    return genericKeyText->emplace(rowTextKey, *cell).first->second;
}

std::string LocalizationManager::GetText(int32_t rowTextID) {
    return GetText<L10nTypes::Generic>(rowTextID);
}

std::vector<std::string> LocalizationManager::GetText(const std::string& rowTextKey, bool /*asArray*/) {
    return ToArray(GetText(rowTextKey));
}

std::vector<std::string> LocalizationManager::GetText(int32_t rowTextID, bool /*asArray*/) {
    return ToArray(GetText(rowTextID));
}

DataManager& LocalizationManager::Store() {
    // Empty until Start has run, and afterwards too if the object carries no DataManager.
    DataManager* store = dataManager.get();
    if (store == nullptr) {
        throw std::logic_error("LocalizationManager on '" + name() + "' has no DataManager on its object");
    }
    return *store;
}

void LocalizationManager::RequireStarted() const {
    if (!localeText || !genericKeyText) {
        throw std::logic_error("LocalizationManager on '" + name() + "' used before its first frame");
    }
}

const std::string* LocalizationManager::Cell(const LocalizedType& row) const {
    return row.Text(tessel::SystemLanguageName(loclang));
}
