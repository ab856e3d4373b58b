#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <string_view>
#include <utility>

#include "data/DataType.h"
#include "engine/sqlite/RowSchema.h"

// A localized row: an id and one text column per language, each named like the language
// (Hindi has none). Every localized table's row type derives from it.
class LocalizedType : public DataType {
public:
    static constexpr std::size_t kLanguageColumnCount = 43;

    std::string Afrikaans;
    std::string Arabic;
    std::string Basque;
    std::string Belarusian;
    std::string Bulgarian;
    std::string Catalan;
    std::string Chinese;
    std::string Czech;
    std::string Danish;
    std::string Dutch;
    std::string English;
    std::string Estonian;
    std::string Faroese;
    std::string Finnish;
    std::string French;
    std::string German;
    std::string Greek;
    std::string Hebrew;
    std::string Hungarian;
    std::string Icelandic;
    std::string Indonesian;
    std::string Italian;
    std::string Japanese;
    std::string Korean;
    std::string Latvian;
    std::string Lithuanian;
    std::string Norwegian;
    std::string Polish;
    std::string Portuguese;
    std::string Romanian;
    std::string Russian;
    std::string SerboCroatian;
    std::string Slovak;
    std::string Slovenian;
    std::string Spanish;
    std::string Swedish;
    std::string Thai;
    std::string Turkish;
    std::string Ukrainian;
    std::string Vietnamese;
    std::string ChineseSimplified;
    std::string ChineseTraditional;
    std::string Unknown;

    // Every language column as (name, member), in column order.
    static const std::array<std::pair<std::string_view, std::string LocalizedType::*>, kLanguageColumnCount>&
    LanguageColumns();

    // The text in the column named like the language, or nullptr when there is no such column.
    const std::string* Text(std::string_view languageName) const;
    std::string* Text(std::string_view languageName);

    // Adds the id key and the language columns to a derived row type's schema.
    template <class Row>
    static tessel::RowSchema<Row>& AddColumns(tessel::RowSchema<Row>& schema) {
        schema.Key("id", &DataType::id);
        for (const auto& [name, member] : LanguageColumns()) {
            schema.Column(std::string(name), member);
        }
        return schema;
    }
};
