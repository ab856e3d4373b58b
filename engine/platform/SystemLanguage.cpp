/*
 * Turns languages into names and back, and picks a language from a locale string. Names and enum
 * values are tied by position in one table, so both directions share it. Locales take another
 * path: the string is cut into a lowercase language and territory, Chinese is decided by territory
 * or script, and other codes are looked up in a second table. What matches nothing there becomes
 * Unknown.
 */
#include "engine/platform/SystemLanguage.h"

#include <array>
#include <cctype>
#include <string>

namespace tessel {

namespace {

// The index of a name is its enum value, so the order here must follow the enumerators: "English"
// is at index 10 and is cast to and from the value 10. A list shorter than the count would end in
// null pointers, which the functions below would read.
constexpr std::array<const char*, kSystemLanguageCount> kNames = {
    "Afrikaans",
    "Arabic",
    "Basque",
    "Belarusian",
    "Bulgarian",
    "Catalan",
    "Chinese",
    "Czech",
    "Danish",
    "Dutch",
    "English",
    "Estonian",
    "Faroese",
    "Finnish",
    "French",
    "German",
    "Greek",
    "Hebrew",
    "Hungarian",
    "Icelandic",
    "Indonesian",
    "Italian",
    "Japanese",
    "Korean",
    "Latvian",
    "Lithuanian",
    "Norwegian",
    "Polish",
    "Portuguese",
    "Romanian",
    "Russian",
    "SerboCroatian",
    "Slovak",
    "Slovenian",
    "Spanish",
    "Swedish",
    "Thai",
    "Turkish",
    "Ukrainian",
    "Vietnamese",
    "ChineseSimplified",
    "ChineseTraditional",
    "Hindi",
    "Unknown",
};

struct CodeLanguage {
    const char* code;
    SystemLanguage language;
};

// ISO 639 codes as they appear in locale names, including the retired ones some systems still use.
constexpr CodeLanguage kCodes[] = {
    {"af", SystemLanguage::Afrikaans},     {"ar", SystemLanguage::Arabic},
    {"eu", SystemLanguage::Basque},        {"be", SystemLanguage::Belarusian},
    {"bg", SystemLanguage::Bulgarian},     {"ca", SystemLanguage::Catalan},
    {"zh", SystemLanguage::Chinese},       {"cs", SystemLanguage::Czech},
    {"da", SystemLanguage::Danish},        {"nl", SystemLanguage::Dutch},
    {"en", SystemLanguage::English},       {"et", SystemLanguage::Estonian},
    {"fo", SystemLanguage::Faroese},       {"fi", SystemLanguage::Finnish},
    {"fr", SystemLanguage::French},        {"de", SystemLanguage::German},
    {"el", SystemLanguage::Greek},         {"he", SystemLanguage::Hebrew},
    {"iw", SystemLanguage::Hebrew},        {"hu", SystemLanguage::Hungarian},
    {"is", SystemLanguage::Icelandic},     {"id", SystemLanguage::Indonesian},
    {"in", SystemLanguage::Indonesian},    {"it", SystemLanguage::Italian},
    {"ja", SystemLanguage::Japanese},      {"ko", SystemLanguage::Korean},
    {"lv", SystemLanguage::Latvian},       {"lt", SystemLanguage::Lithuanian},
    {"no", SystemLanguage::Norwegian},     {"nb", SystemLanguage::Norwegian},
    {"nn", SystemLanguage::Norwegian},     {"pl", SystemLanguage::Polish},
    {"pt", SystemLanguage::Portuguese},    {"ro", SystemLanguage::Romanian},
    {"ru", SystemLanguage::Russian},       {"sr", SystemLanguage::SerboCroatian},
    {"hr", SystemLanguage::SerboCroatian}, {"bs", SystemLanguage::SerboCroatian},
    {"sh", SystemLanguage::SerboCroatian}, {"sk", SystemLanguage::Slovak},
    {"sl", SystemLanguage::Slovenian},     {"es", SystemLanguage::Spanish},
    {"sv", SystemLanguage::Swedish},       {"th", SystemLanguage::Thai},
    {"tr", SystemLanguage::Turkish},       {"uk", SystemLanguage::Ukrainian},
    {"vi", SystemLanguage::Vietnamese},    {"hi", SystemLanguage::Hindi},
};

std::string Lower(std::string_view text) {
    std::string out(text);
    for (char& c : out) {
        // The cast to unsigned char is needed because tolower is undefined for negative values,
        // which a plain char can hold for non-ASCII bytes.
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    return out;
}

}  // namespace

const char* SystemLanguageName(SystemLanguage language) {
    const int index = static_cast<int>(language);
    // A number cast to the enum may lie outside the table; it gets the name of Unknown.
    if (index < 0 || index >= kSystemLanguageCount) {
        return kNames[static_cast<int>(SystemLanguage::Unknown)];
    }
    return kNames[index];
}

// The match is exact and case-sensitive: "english" gives nullopt. "Unknown" is in the table, so it
// gives the Unknown value and not nullopt.
std::optional<SystemLanguage> ParseSystemLanguage(std::string_view name) {
    for (int i = 0; i < kSystemLanguageCount; ++i) {
        if (name == kNames[i]) {
            return static_cast<SystemLanguage>(i);
        }
    }
    return std::nullopt;
}

// "pt_BR.UTF-8" is cut at the dot to "pt_BR", then split into "pt" and "br", which gives
// Portuguese. A locale without any separator is taken whole as the language, so "C" or an empty
// string ends as Unknown.
SystemLanguage SystemLanguageFromLocale(std::string_view locale) {
    // language[_territory][.codeset][@modifier]; BCP 47 style "pt-BR" is accepted too.
    const std::string_view base = locale.substr(0, locale.find_first_of(".@"));
    const size_t separator = base.find_first_of("_-");
    const std::string language = Lower(base.substr(0, separator));
    const std::string territory =
        separator == std::string_view::npos ? std::string() : Lower(base.substr(separator + 1));

    // Chinese needs the second part to choose the script: "zh_HK" gives Traditional, "zh-Hans"
    // Simplified, and a bare "zh" the general value.
    if (language == "zh") {
        if (territory == "tw" || territory == "hk" || territory == "mo" || territory == "hant") {
            return SystemLanguage::ChineseTraditional;
        }
        if (territory == "cn" || territory == "sg" || territory == "hans") {
            return SystemLanguage::ChineseSimplified;
        }
        return SystemLanguage::Chinese;
    }
    for (const CodeLanguage& entry : kCodes) {
        if (language == entry.code) {
            return entry.language;
        }
    }
    return SystemLanguage::Unknown;
}

}  // namespace tessel
