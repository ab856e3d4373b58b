#pragma once

#include <cstdint>
#include <map>
#include <string>

#include "engine/platform/SystemLanguage.h"

namespace l10ngen {

// One row of a localized table as read from its source: id, optional key, text per language.
struct LocalizedRow {
    std::int32_t id = 0;
    std::string key;
    std::map<tessel::SystemLanguage, std::string> texts;
};

}  // namespace l10ngen
