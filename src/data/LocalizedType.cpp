/*
 * Links language names to the string members holding their texts and finds a text by name. A
 * single static table of names and member pointers serves both overloads of Text: the const one
 * searches it, and the other delegates to the const one. The table holds no row data, so all rows
 * share it, while a pointer returned by Text leads into the row itself and is valid only as long
 * as that row lives.
 */
#include "data/LocalizedType.h"

// A new language needs its member, an entry here and a larger kLanguageColumnCount. Too many
// entries fail to compile, but too few compile and leave a last entry with an empty name and a
// null member pointer.
const std::array<std::pair<std::string_view, std::string LocalizedType::*>,
                 LocalizedType::kLanguageColumnCount>&
LocalizedType::LanguageColumns() {
    static const std::array<std::pair<std::string_view, std::string LocalizedType::*>, kLanguageColumnCount>
        columns = {{
            {"Afrikaans", &LocalizedType::Afrikaans},
            {"Arabic", &LocalizedType::Arabic},
            {"Basque", &LocalizedType::Basque},
            {"Belarusian", &LocalizedType::Belarusian},
            {"Bulgarian", &LocalizedType::Bulgarian},
            {"Catalan", &LocalizedType::Catalan},
            {"Chinese", &LocalizedType::Chinese},
            {"Czech", &LocalizedType::Czech},
            {"Danish", &LocalizedType::Danish},
            {"Dutch", &LocalizedType::Dutch},
            {"English", &LocalizedType::English},
            {"Estonian", &LocalizedType::Estonian},
            {"Faroese", &LocalizedType::Faroese},
            {"Finnish", &LocalizedType::Finnish},
            {"French", &LocalizedType::French},
            {"German", &LocalizedType::German},
            {"Greek", &LocalizedType::Greek},
            {"Hebrew", &LocalizedType::Hebrew},
            {"Hungarian", &LocalizedType::Hungarian},
            {"Icelandic", &LocalizedType::Icelandic},
            {"Indonesian", &LocalizedType::Indonesian},
            {"Italian", &LocalizedType::Italian},
            {"Japanese", &LocalizedType::Japanese},
            {"Korean", &LocalizedType::Korean},
            {"Latvian", &LocalizedType::Latvian},
            {"Lithuanian", &LocalizedType::Lithuanian},
            {"Norwegian", &LocalizedType::Norwegian},
            {"Polish", &LocalizedType::Polish},
            {"Portuguese", &LocalizedType::Portuguese},
            {"Romanian", &LocalizedType::Romanian},
            {"Russian", &LocalizedType::Russian},
            {"SerboCroatian", &LocalizedType::SerboCroatian},
            {"Slovak", &LocalizedType::Slovak},
            {"Slovenian", &LocalizedType::Slovenian},
            {"Spanish", &LocalizedType::Spanish},
            {"Swedish", &LocalizedType::Swedish},
            {"Thai", &LocalizedType::Thai},
            {"Turkish", &LocalizedType::Turkish},
            {"Ukrainian", &LocalizedType::Ukrainian},
            {"Vietnamese", &LocalizedType::Vietnamese},
            {"ChineseSimplified", &LocalizedType::ChineseSimplified},
            {"ChineseTraditional", &LocalizedType::ChineseTraditional},
            {"Unknown", &LocalizedType::Unknown},
        }};
    return columns;
}

// The match is exact and case-sensitive: "French" gives the address of this row's French member,
// "french" gives null. A known language with an empty text still gives a pointer, so null means an
// unlisted name and not a missing translation.
const std::string* LocalizedType::Text(std::string_view languageName) const {
    for (const auto& [name, member] : LanguageColumns()) {
        if (name == languageName) {
            return &(this->*member);
        }
    }
    return nullptr;
}

std::string* LocalizedType::Text(std::string_view languageName) {
    // The cast to const selects the other overload; without it this method would call itself
    // endlessly. Dropping const from the result is valid because the row is not const here.
    return const_cast<std::string*>(static_cast<const LocalizedType&>(*this).Text(languageName));
}
