#pragma once

#include <string>
#include <vector>

#include "tools/l10ngen/LocalizedRow.h"
#include "tools/l10ngen/TsvTable.h"

namespace l10ngen {

// The two source tables of the localization database, read and checked. Every fault throws
// SourceError with the file and line.
class L10nSources {
public:
    // Header "key" then language names; one row per key, ids 1.. in file order. Keys are unique
    // words of letters, digits and '_'; every text is non-empty. Russian texts get ShortWordTies.
    static std::vector<LocalizedRow> ReadGeneric(const TsvTable& table);
    // Header "id" then language names; ids run 1, 2, 3 … in file order; every cell is a JSON array
    // of exactly three distinct, non-empty names.
    static std::vector<LocalizedRow> ReadBotGroups(const TsvTable& table);
};

}  // namespace l10ngen
