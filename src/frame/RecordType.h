#pragma once

#include <string>
#include <typeindex>

namespace Vare {

// A registered record type: its class name (a data store uses it as the table name), the group it
// belongs to ("MetricsTypes", "L10nTypes", ...) and its C++ type.
struct RecordType {
    std::string name;
    std::string nameSpace;
    std::type_index type;

    bool operator==(const RecordType& other) const {
        return type == other.type && nameSpace == other.nameSpace;
    }
};

}  // namespace Vare
