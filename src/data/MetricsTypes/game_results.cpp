/*
 * Ties the game_results table to its row type, where datetime is text and the other mapped columns
 * are 32-bit integers.
 */
#include "data/MetricsTypes/game_results.h"

namespace MetricsTypes {

const tessel::RowSchema<game_results>& game_results::Schema() {
    // A function-local static, so the schema is built once, and the returned reference stays valid
    // between calls.
    static const auto schema = tessel::RowSchema<game_results>("game_results")
                                   .Key("id", &DataType::id)
                                   .Column("duration", &game_results::duration)
                                   .Column("datetime", &game_results::datetime)
                                   .Column("rounds", &game_results::rounds)
                                   .Column("money", &game_results::money)
                                   .Column("is_win", &game_results::is_win);
    return schema;
}

}  // namespace MetricsTypes
