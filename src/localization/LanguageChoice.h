#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/platform/SystemLanguage.h"

// The languages the game has texts in, and the player's choice among them, kept as the member
// "language" of the settings file ("en", "ru"; missing for the desktop's language). A language is
// added by one row in LanguageChoice.cpp and a column of texts.
class LanguageChoice {
public:
    struct Entry {
        const char* code;  // "ru": the --lang value and the stored one
        tessel::SystemLanguage language;
        const char* nativeName;  // "Русский": how the language names itself in the settings
    };

    static constexpr const char* kMember = "language";

    // Every language with texts, English first.
    static const std::vector<Entry>& Languages();
    static std::optional<tessel::SystemLanguage> FromCode(std::string_view code);
    // "en|ru", for the command line's help.
    static std::string Codes();

    // The stored choice; empty for the desktop's language. A stored value that names no language
    // of the list is logged and counts as empty.
    static std::optional<tessel::SystemLanguage> Stored();
    // Stores the choice (empty: the desktop's language); false when it could not be written.
    static bool Store(std::optional<tessel::SystemLanguage> language);
    // The choice after this one in the settings window's order: the desktop's, then Languages().
    static std::optional<tessel::SystemLanguage> Next(std::optional<tessel::SystemLanguage> language);
};
