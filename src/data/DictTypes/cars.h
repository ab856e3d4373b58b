#pragma once

#include <cstdint>
#include <string>

#include "data/DataType.h"
#include "engine/sqlite/RowSchema.h"

namespace DictTypes {

// The dictionary store's one row type. Nothing reads its rows; it keeps the store's schema.
class cars : public DataType {
public:
    std::string model;
    int32_t color = 0;
    int32_t min_year = 0;
    int32_t max_year = 0;
    int32_t car_type = 0;
    std::string prefab;
    int32_t speed = 0;
    int32_t crush_price = 0;

    static const tessel::RowSchema<cars>& Schema();
};

}  // namespace DictTypes
