#pragma once

#include <optional>
#include <string_view>

namespace tessel {

// The device languages. The numbers are stored in data and name text columns, so they never change.
enum class SystemLanguage {
    Afrikaans = 0,
    Arabic = 1,
    Basque = 2,
    Belarusian = 3,
    Bulgarian = 4,
    Catalan = 5,
    Chinese = 6,
    Czech = 7,
    Danish = 8,
    Dutch = 9,
    English = 10,
    Estonian = 11,
    Faroese = 12,
    Finnish = 13,
    French = 14,
    German = 15,
    Greek = 16,
    Hebrew = 17,
    Hungarian = 18,
    Icelandic = 19,
    Indonesian = 20,
    Italian = 21,
    Japanese = 22,
    Korean = 23,
    Latvian = 24,
    Lithuanian = 25,
    Norwegian = 26,
    Polish = 27,
    Portuguese = 28,
    Romanian = 29,
    Russian = 30,
    SerboCroatian = 31,
    Slovak = 32,
    Slovenian = 33,
    Spanish = 34,
    Swedish = 35,
    Thai = 36,
    Turkish = 37,
    Ukrainian = 38,
    Vietnamese = 39,
    ChineseSimplified = 40,
    ChineseTraditional = 41,
    Hindi = 42,
    Unknown = 43,
};

inline constexpr int kSystemLanguageCount = 44;

// The enumerator's name ("English", "SerboCroatian"); "Unknown" for a value outside the list.
const char* SystemLanguageName(SystemLanguage language);

// The language with exactly that name (case-sensitive); empty when there is none.
std::optional<SystemLanguage> ParseSystemLanguage(std::string_view name);

// The language of a POSIX locale name such as "ru_RU.UTF-8", "pt_BR" or "sr_RS@latin";
// Unknown for a language outside the list.
SystemLanguage SystemLanguageFromLocale(std::string_view locale);

}  // namespace tessel
