#pragma once

#include <cstdint>
#include <string>

#include "data/DataType.h"
#include "engine/sqlite/RowSchema.h"

namespace MetricsTypes {

// One finished match of the match history.
class game_results : public DataType {
public:
    int32_t duration = 0;
    std::string datetime;
    int32_t rounds = 0;
    int32_t money = 0;
    int32_t is_win = 0;

    static const tessel::RowSchema<game_results>& Schema();
};

}  // namespace MetricsTypes
