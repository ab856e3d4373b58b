/*
 * Builds the Bot_groups schema once, entirely from the columns LocalizedType adds, with none of
 * its own.
 */
#include "data/L10nTypes/Bot_groups.h"

namespace L10nTypes {

const tessel::RowSchema<Bot_groups>& Bot_groups::Schema() {
    static const auto schema = [] {
        tessel::RowSchema<Bot_groups> built("Bot_groups");
        LocalizedType::AddColumns(built);
        return built;
    }();
    return schema;
}

}  // namespace L10nTypes
