#pragma once

#include "data/LocalizedType.h"
#include "engine/sqlite/RowSchema.h"

namespace L10nTypes {

// One group of bot names per row, numbered from 1; each cell holds a JSON array of names.
class Bot_groups : public LocalizedType {
public:
    static const tessel::RowSchema<Bot_groups>& Schema();
};

}  // namespace L10nTypes
