#pragma once

#include <cstdint>

#include "data/DataType.h"
#include "engine/sqlite/RowSchema.h"

namespace MetricsTypes {

// One row of the round log.
class achievements_log : public DataType {
public:
    int32_t game_id = 0;
    int32_t duration = 0;
    int32_t date = 0;
    int32_t prize = 0;
    int32_t player_id = 0;
    int32_t final_round = 0;

    static const tessel::RowSchema<achievements_log>& Schema();
};

}  // namespace MetricsTypes
