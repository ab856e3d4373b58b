/*
 * Maps the player's language choice between the list of languages, its stored code and the
 * settings window's cycle. Languages() is the one source: parsing, storing, the help text and the
 * cycle all walk it, so a new row reaches each of them. An empty optional stands for the desktop's
 * language throughout.
 */
#include "localization/LanguageChoice.h"

#include "engine/core/Debug.h"
#include "engine/platform/SettingsFile.h"

const std::vector<LanguageChoice::Entry>& LanguageChoice::Languages() {
    static const std::vector<Entry> languages = {
        {"en", tessel::SystemLanguage::English, "English"},
        {"ru", tessel::SystemLanguage::Russian, "\xD0\xA0\xD1\x83\xD1\x81\xD1\x81\xD0\xBA\xD0\xB8\xD0\xB9"},
    };
    return languages;
}

std::optional<tessel::SystemLanguage> LanguageChoice::FromCode(std::string_view code) {
    for (const Entry& entry : Languages()) {
        if (code == entry.code) {
            return entry.language;
        }
    }
    return std::nullopt;
}

std::string LanguageChoice::Codes() {
    std::string codes;
    for (const Entry& entry : Languages()) {
        // The separator is left out while codes is empty, giving "en" and then "en|ru".
        codes += (codes.empty() ? "" : "|") + std::string(entry.code);
    }
    return codes;
}

std::optional<tessel::SystemLanguage> LanguageChoice::Stored() {
    const nlohmann::json value = tessel::SettingsFile::InConfigFolder().Get(kMember);
    if (value.is_null()) {
        return std::nullopt;
    }
    // The type is tested first because get<std::string> throws on a value that is not a string; a
    // number thus ends in the warning below, like an unknown code.
    const auto language = value.is_string() ? FromCode(value.get<std::string>()) : std::nullopt;
    if (!language) {
        tessel::Debug::LogWarning("The settings' \"language\" is not one of " + Codes() +
                                  "; the desktop's language is used");
    }
    return language;
}

bool LanguageChoice::Store(std::optional<tessel::SystemLanguage> language) {
    nlohmann::json value;  // null removes the choice
    for (const Entry& entry : Languages()) {
        // An empty choice equals no entry, so value stays null; a language outside the list also
        // leaves it null.
        if (language == entry.language) {
            value = entry.code;
        }
    }
    return tessel::SettingsFile::InConfigFolder().Set(kMember, value);
}

std::optional<tessel::SystemLanguage> LanguageChoice::Next(std::optional<tessel::SystemLanguage> language) {
    const std::vector<Entry>& languages = Languages();
    if (!language) {
        return languages.front().language;
    }
    // Stops one short of the last entry, which has no successor: the cycle runs empty, English,
    // Russian, empty. A language not in the list also leads back to empty.
    for (std::size_t i = 0; i + 1 < languages.size(); ++i) {
        if (languages[i].language == *language) {
            return languages[i + 1].language;
        }
    }
    return std::nullopt;
}
