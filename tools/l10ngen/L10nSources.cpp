/*
 * Turns parsed tab-separated tables into localized rows and stops at the first fault with a
 * SourceError. Both readers work the same way: the header gives an ordered list of languages, then
 * each source row is checked and its cells are stored under the language of their column, shifted
 * by one for the leading key or id. Rows are collected in file order, and the number collected so
 * far gives the next id, so ids start at 1 and have no gaps.
 */
#include "tools/l10ngen/L10nSources.h"

#include <charconv>
#include <set>

#include <nlohmann/json.hpp>

#include "tools/l10ngen/ShortWordTies.h"
#include "tools/l10ngen/SourceError.h"

namespace l10ngen {

namespace {

using tessel::SystemLanguage;

// The languages of the header's columns after the first, which must be named firstColumn.
std::vector<SystemLanguage> HeaderLanguages(const TsvTable& table, const std::string& firstColumn) {
    const auto& header = table.Header();
    if (header.front() != firstColumn) {
        throw SourceError(
            table.Path(), table.HeaderLine(),
            "the header must start with the column '" + firstColumn + "', not '" + header.front() + "'");
    }
    if (header.size() < 2) {
        throw SourceError(table.Path(), table.HeaderLine(), "the header names no language column");
    }
    std::vector<SystemLanguage> languages;
    // Column order is kept, because the readers pair languages[i] with fields[i + 1].
    for (std::size_t i = 1; i < header.size(); ++i) {
        const auto language = tessel::ParseSystemLanguage(header[i]);
        if (!language) {
            throw SourceError(table.Path(), table.HeaderLine(),
                              "unknown language column '" + header[i] + "'");
        }
        if (*language == SystemLanguage::Hindi) {
            throw SourceError(table.Path(), table.HeaderLine(), "Hindi has no text column");
        }
        // The comparison is between parsed languages, not header texts. A repeat would let the
        // later column overwrite the earlier one in a row's texts map.
        for (SystemLanguage seen : languages) {
            if (seen == *language) {
                throw SourceError(table.Path(), table.HeaderLine(),
                                  "language column '" + header[i] + "' repeated");
            }
        }
        languages.push_back(*language);
    }
    return languages;
}

// With no row to point at, an empty table is reported at its header line.
void RequireRows(const TsvTable& table) {
    if (table.Rows().empty()) {
        throw SourceError(table.Path(), table.HeaderLine(), "the table has no rows");
    }
}

// Plain ASCII ranges, independent of the locale. The bytes of a non-ASCII UTF-8 character fall
// outside them, so a key holding one is refused.
bool IsKeyCharacter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

void CheckNameArray(const TsvTable& table, const TsvTable::Row& row, const std::string& language,
                    const std::string& cell) {
    const auto fail = [&](const std::string& message) {
        throw SourceError(table.Path(), row.line, language + ": " + message);
    };
    // With exceptions turned off, a parse error comes back as a discarded value, so the fault can
    // be reported with its row and language. An empty cell ends here too, as it is not valid JSON.
    const auto names = nlohmann::json::parse(cell, nullptr, false);
    if (names.is_discarded()) {
        fail("not valid JSON");
    }
    if (!names.is_array() || names.size() != 3) {
        fail("expected a JSON array of three names");
    }
    std::set<std::string> distinct;
    for (const auto& name : names) {
        if (!name.is_string() || name.get<std::string>().empty()) {
            fail("every name must be a non-empty JSON string");
        }
        if (!distinct.insert(name.get<std::string>()).second) {
            fail("the name '" + name.get<std::string>() + "' appears twice");
        }
    }
}

}  // namespace

std::vector<LocalizedRow> L10nSources::ReadGeneric(const TsvTable& table) {
    const auto languages = HeaderLanguages(table, "key");
    RequireRows(table);
    std::vector<LocalizedRow> rows;
    std::set<std::string> keys;
    for (const auto& source : table.Rows()) {
        const std::string& key = source.fields.front();
        if (key.empty()) {
            throw SourceError(table.Path(), source.line, "empty key");
        }
        for (char c : key) {
            if (!IsKeyCharacter(c)) {
                throw SourceError(table.Path(), source.line,
                                  "the key '" + key + "' may hold only letters, digits and '_'");
            }
        }
        if (!keys.insert(key).second) {
            throw SourceError(table.Path(), source.line, "the key '" + key + "' is already defined above");
        }
        LocalizedRow row;
        // A faulty row throws instead of being skipped, so the third row gets id 3. Inserting a
        // row in the source shifts the ids of the rows after it.
        row.id = static_cast<std::int32_t>(rows.size() + 1);
        row.key = key;
        for (std::size_t i = 0; i < languages.size(); ++i) {
            const std::string& text = source.fields[i + 1];
            if (text.empty()) {
                throw SourceError(table.Path(), source.line,
                                  "no " + std::string(tessel::SystemLanguageName(languages[i])) +
                                      " text for '" + key + "'");
            }
            row.texts[languages[i]] =
                languages[i] == tessel::SystemLanguage::Russian ? ShortWordTies::Apply(text) : text;
        }
        rows.push_back(std::move(row));
    }
    return rows;
}

std::vector<LocalizedRow> L10nSources::ReadBotGroups(const TsvTable& table) {
    const auto languages = HeaderLanguages(table, "id");
    RequireRows(table);
    std::vector<LocalizedRow> rows;
    for (const auto& source : table.Rows()) {
        const std::string& idText = source.fields.front();
        const std::int32_t expected = static_cast<std::int32_t>(rows.size() + 1);
        std::int32_t id = 0;
        const auto [end, error] = std::from_chars(idText.data(), idText.data() + idText.size(), id);
        // from_chars skips no leading spaces and stops at the first character that does not fit,
        // so the end test refuses "2x". An empty or overflowing id sets error, and "02" passes as
        // 2.
        if (error != std::errc() || end != idText.data() + idText.size() || id != expected) {
            throw SourceError(table.Path(), source.line,
                              "expected row id " + std::to_string(expected) + ", found '" + idText +
                                  "' (ids run from 1 without gaps)");
        }
        LocalizedRow row;
        row.id = id;
        for (std::size_t i = 0; i < languages.size(); ++i) {
            const std::string& cell = source.fields[i + 1];
            // The parsed array is used just for checking; the row keeps the cell's JSON text
            // unchanged, and Russian cells get no ShortWordTies here.
            CheckNameArray(table, source, tessel::SystemLanguageName(languages[i]), cell);
            row.texts[languages[i]] = cell;
        }
        rows.push_back(std::move(row));
    }
    return rows;
}

}  // namespace l10ngen
