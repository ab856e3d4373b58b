/*
 * Ties each column of the cars table to the member that holds its value.
 */
#include "data/DictTypes/cars.h"

namespace DictTypes {

const tessel::RowSchema<cars>& cars::Schema() {
    // Built on the first call and shared afterwards. No key policy is given, so ids follow the
    // default of Key, whereas DataVariable asks for AutoIncrement explicitly.
    static const auto schema = tessel::RowSchema<cars>("cars")
                                   .Key("id", &DataType::id)
                                   .Column("model", &cars::model)
                                   .Column("color", &cars::color)
                                   .Column("min_year", &cars::min_year)
                                   .Column("max_year", &cars::max_year)
                                   .Column("car_type", &cars::car_type)
                                   .Column("prefab", &cars::prefab)
                                   .Column("speed", &cars::speed)
                                   .Column("crush_price", &cars::crush_price);
    return schema;
}

}  // namespace DictTypes
