#pragma once

#include <string>
#include <vector>

#include "tools/l10ngen/LocalizedRow.h"

namespace l10ngen {

// Writes the localization database: the version table, and the tables of the localization row
// types Generic and Bot_groups in exactly the shape those types declare (languages without a text
// in the sources get empty cells).
class L10nDatabase {
public:
    // Builds the file beside path and renames it into place, so a failed run never leaves a partial
    // database behind; an existing file at path is replaced.
    static void Write(const std::string& path, const std::vector<LocalizedRow>& generic,
                      const std::vector<LocalizedRow>& botGroups, int databaseVersion);
};

}  // namespace l10ngen
