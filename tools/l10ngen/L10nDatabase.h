#pragma once

#include <string>
#include <vector>

#include "engine/sqlite/RowLayout.h"
#include "tools/l10ngen/LocalizedRow.h"

namespace l10ngen {

// Writes the localization database: the version table and the tables Generic and Bot_groups with
// one text column per language (empty where the sources have no text).
class L10nDatabase {
public:
    // Builds the file beside path and renames it into place, so a failed run never leaves a partial
    // database behind; an existing file at path is replaced.
    static void Write(const std::string& path, const std::vector<LocalizedRow>& generic,
                      const std::vector<LocalizedRow>& botGroups, int databaseVersion);

    // The shapes of the two tables: id, the language columns in the language list's order
    // (Hindi has none), and for Generic the key last.
    static const tessel::RowLayout& GenericLayout();
    static const tessel::RowLayout& BotGroupsLayout();
};

}  // namespace l10ngen
