/*
 * Keeps one program-wide map from C++ type to that type's table operations and joins it with the
 * frame's record type table when a group is asked for. Register fills both; TypesOf takes
 * membership and order from the record table and the operations from the map.
 */
#include "data/DataTypeRegistry.h"

#include <map>
#include <utility>

#include "data/DictTypes/cars.h"
#include "data/L10nTypes/Bot_groups.h"
#include "data/L10nTypes/Generic.h"
#include "data/MetricsTypes/achievements_log.h"
#include "data/MetricsTypes/game_results.h"
#include "frame/Utils.h"

namespace {

// Built on first use, so a Register call made during static initialisation elsewhere still finds a
// constructed map.
std::map<std::type_index, DataTypeRegistry::RowTypeInfo>& Operations() {
    static std::map<std::type_index, DataTypeRegistry::RowTypeInfo> operations;
    return operations;
}

}  // namespace

void DataTypeRegistry::AddOperations(std::type_index type, RowTypeInfo info) {
    // A repeated type replaces its entry, so a type registered in two groups has one set of
    // operations for both.
    Operations().insert_or_assign(type, std::move(info));
}

void DataTypeRegistry::RegisterGameTypes() {
    // The record table ignores repeated registrations, so this also restores a cleared table.
    Register<MetricsTypes::achievements_log>("MetricsTypes");
    Register<MetricsTypes::game_results>("MetricsTypes");
    Register<L10nTypes::Generic>("L10nTypes");
    Register<L10nTypes::Bot_groups>("L10nTypes");
    Register<DictTypes::cars>("DictTypes");
}

std::vector<DataTypeRegistry::RowTypeInfo> DataTypeRegistry::TypesOf(const std::string& groupName) {
    std::vector<RowTypeInfo> types;
    const auto& operations = Operations();
    for (const Vare::RecordType& record : Vare::Utils::GetTypesInNamespace(groupName)) {
        if (const auto found = operations.find(record.type); found != operations.end()) {
            types.push_back(found->second);
        }
    }
    return types;
}
