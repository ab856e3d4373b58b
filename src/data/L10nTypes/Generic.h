#pragma once

#include <string>

#include "data/LocalizedType.h"
#include "engine/sqlite/RowSchema.h"

namespace L10nTypes {

// General interface texts, looked up by key.
class Generic : public LocalizedType {
public:
    std::string key;

    static const tessel::RowSchema<Generic>& Schema();
};

}  // namespace L10nTypes
