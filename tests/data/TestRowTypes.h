#pragma once

#include <cstdint>
#include <string>

#include "data/DataType.h"
#include "data/DataTypeRegistry.h"
#include "engine/sqlite/RowSchema.h"

// Two shapes of one table "items", as two releases of the game would declare it, and a second
// table "notes"; each release is its own group of row types.
namespace ItemsV1 {

class items : public DataType {
public:
    int32_t amount = 0;
    std::string label;

    static const tessel::RowSchema<items>& Schema() {
        static const auto schema = tessel::RowSchema<items>("items")
                                       .Key("id", &DataType::id)
                                       .Column("amount", &items::amount)
                                       .Column("label", &items::label);
        return schema;
    }
};

class notes : public DataType {
public:
    std::string body;

    static const tessel::RowSchema<notes>& Schema() {
        static const auto schema =
            tessel::RowSchema<notes>("notes").Key("id", &DataType::id).Column("body", &notes::body);
        return schema;
    }
};

}  // namespace ItemsV1

namespace ItemsV2 {

// Drops label, adds weight and tag.
class items : public DataType {
public:
    int32_t weight = 0;
    int32_t amount = 0;
    std::string tag;

    static const tessel::RowSchema<items>& Schema() {
        static const auto schema = tessel::RowSchema<items>("items")
                                       .Key("id", &DataType::id)
                                       .Column("weight", &items::weight)
                                       .Column("amount", &items::amount)
                                       .Column("tag", &items::tag);
        return schema;
    }
};

}  // namespace ItemsV2

namespace data_test {

inline void RegisterTestTypes() {
    DataTypeRegistry::Register<ItemsV1::items>("ItemsV1");
    DataTypeRegistry::Register<ItemsV1::notes>("ItemsV1");
    DataTypeRegistry::Register<ItemsV2::items>("ItemsV2");
    DataTypeRegistry::Register<ItemsV1::notes>("ItemsV2");
}

}  // namespace data_test
