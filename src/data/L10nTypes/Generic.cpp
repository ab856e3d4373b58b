/*
 * Builds the Generic schema once: first the columns LocalizedType adds, then its own key column.
 */
#include "data/L10nTypes/Generic.h"

namespace L10nTypes {

const tessel::RowSchema<Generic>& Generic::Schema() {
    static const auto schema = [] {
        tessel::RowSchema<Generic> built("Generic");
        LocalizedType::AddColumns(built).Column("key", &Generic::key);
        return built;
    }();
    return schema;
}

}  // namespace L10nTypes
