/*
 * Ties the achievements_log table to its row type: one key and six integer columns, each paired
 * with the member that carries its value.
 */
#include "data/MetricsTypes/achievements_log.h"

namespace MetricsTypes {

const tessel::RowSchema<achievements_log>& achievements_log::Schema() {
    // Built on the first call and shared by later ones. The quoted names are plain text that the
    // compiler cannot check against the members.
    static const auto schema = tessel::RowSchema<achievements_log>("achievements_log")
                                   .Key("id", &DataType::id)
                                   .Column("game_id", &achievements_log::game_id)
                                   .Column("duration", &achievements_log::duration)
                                   .Column("date", &achievements_log::date)
                                   .Column("prize", &achievements_log::prize)
                                   .Column("player_id", &achievements_log::player_id)
                                   .Column("final_round", &achievements_log::final_round);
    return schema;
}

}  // namespace MetricsTypes
