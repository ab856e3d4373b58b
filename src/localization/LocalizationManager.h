#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "data/DataManager.h"
#include "data/L10nTypes/Generic.h"
#include "data/LocalizedType.h"
#include "engine/core/Ref.h"
#include "engine/platform/SystemLanguage.h"
#include "frame/VareBehavior.h"
#include "localization/LangSubstitute.h"
#include "localization/LocalizationManagerException.h"

// The game's texts in one language, chosen on the first frame: the --lang override, else the
// player's stored choice (LanguageChoice), else the first of the desktop's languages, in gettext's
// order, that has texts; English when none has. Chosen again only when the player changes it. Texts come from
// the localization store (the DataManager on the same object): by key from the Generic table, or by row id
// from any localized table. Every answer is cached for the rest of the run; failed lookups are not. Lookups
// before the first frame throw std::logic_error.
class LocalizationManager : public VareBehavior {
public:
    std::string systemLanguage;        // name of the device language, filled at start
    std::string localizationLanguage;  // name of the chosen language, filled at start
    tessel::SystemLanguage defaultLanguage = tessel::SystemLanguage::English;
    // Ignore the device language and use defaultLanguage.
    bool useDefaultLanguage = false;
    // Languages that have texts; another device language falls back to defaultLanguage.
    std::vector<tessel::SystemLanguage> supportedLanguages;
    // Substitutions applied to the device language before the supported check; the first match wins.
    std::vector<LangSubstitute> invalidLanguages;

    tessel::SystemLanguage syslang = tessel::SystemLanguage::Unknown;
    tessel::SystemLanguage loclang = tessel::SystemLanguage::Unknown;
    tessel::Ref<DataManager> dataManager;
    std::optional<std::map<std::string, std::map<int32_t, std::string>>> localeText;
    std::optional<std::map<std::string, std::string>> genericKeyText;

    // The chosen language.
    tessel::SystemLanguage lang() const { return loclang; }

    // Takes the place of the device language for managers that start afterwards (the --lang
    // option); nullopt restores the device language.
    static void SetDeviceLanguageOverride(std::optional<tessel::SystemLanguage> language);

    // Chooses the language.
    void Start() override;
    // Chooses the language anew (after the player changed it) and forgets every cached text.
    void ChooseLanguage();

    // The text of the Generic row with that key (the first such row in the store's order).
    std::string GetText(const std::string& rowTextKey);
    // The text of the Generic row with that id.
    std::string GetText(int32_t rowTextID);
    // The text of row rowTextID of table T. A missing row raises the store's exception.
    template <class T>
    std::string GetText(int32_t rowTextID);
    // As above; a lookup that fails for lack of localization gives "" with isExist false.
    template <class T>
    std::string GetText(int32_t rowTextID, bool& isExist);
    // The key's text read as a JSON array: one entry per element, strings without their quotes.
    // asArray only selects this form.
    std::vector<std::string> GetText(const std::string& rowTextKey, bool asArray);
    std::vector<std::string> GetText(int32_t rowTextID, bool asArray);
    // The array form of a text; raises LocalizationManagerException when it is not one JSON value.
    static std::vector<std::string> ToArray(const std::string& text);

    // Number of rows of table T.
    template <class T>
    int32_t GetRowsNumber();

private:
    DataManager& Store();
    void RequireStarted() const;
    // The cell of the chosen language, or nullptr when the row type has no such column.
    const std::string* Cell(const LocalizedType& row) const;
};

template <class T>
std::string LocalizationManager::GetText(int32_t rowTextID) {
    RequireStarted();
    const std::string tableName = T::Schema().TableName();
    auto& inner = (*localeText)[tableName];
    if (auto cached = inner.find(rowTextID); cached != inner.end()) {
        return cached->second;
    }
    const auto row = Store().template GetRowData<T>(rowTextID);
    const std::string* cell = Cell(*row);
    if (cell == nullptr) {
        throw LocalizationManagerException("No localization for " +
                                           std::string(tessel::SystemLanguageName(loclang)) + " in " +
                                           tableName + "!");
    }
    return inner.emplace(rowTextID, *cell).first->second;
}

template <class T>
std::string LocalizationManager::GetText(int32_t rowTextID, bool& isExist) {
    isExist = true;
    try {
        return GetText<T>(rowTextID);
    } catch (const LocalizationManagerException&) {
        isExist = false;
        return {};
    }
}

template <class T>
int32_t LocalizationManager::GetRowsNumber() {
    return static_cast<int32_t>(Store().template GetTableData<T>().size());
}
