#pragma once

#include <string>
#include <typeindex>
#include <vector>

#include "data/DataType.h"
#include "engine/sqlite/RowSchema.h"
#include "engine/sqlite/RowTypeInfo.h"
#include "frame/RecordTypeRegistry.h"

// The row types the stores know: each is listed in its group of the frame's record type table
// (which gives the group's order) and keeps here the table operations a store needs to create,
// read and rebuild its table without knowing the type at compile time.
class DataTypeRegistry {
public:
    using RowTypeInfo = tessel::RowTypeInfo<DataType>;

    DataTypeRegistry() = delete;

    // Adds T to the group; registering a type in a group again does nothing.
    template <tessel::RowType T>
    requires std::is_base_of_v<DataType, T>
    static void Register(const std::string& groupName) {
        AddOperations(std::type_index(typeid(T)), RowTypeInfo::Of<T>());
        Vare::RecordTypeRegistry::Register<T>(groupName);
    }

    // Registers the game's groups MetricsTypes, L10nTypes and DictTypes (repeated calls change nothing).
    static void RegisterGameTypes();

    // The row types of the group in registration order; types of the group without table
    // operations are left out. Empty for an unknown group.
    static std::vector<RowTypeInfo> TypesOf(const std::string& groupName);

private:
    static void AddOperations(std::type_index type, RowTypeInfo info);
};
