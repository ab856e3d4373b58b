/*
 * Keeps the registered types in one shared vector, which registration fills and lookups filter by
 * group, copying the matches out.
 */
#include "frame/RecordTypeRegistry.h"

#include <algorithm>

namespace Vare {

namespace {

// A function-local static is built on first use, so registrations made during static
// initialisation also find it ready.
std::vector<RecordType>& Table() {
    static std::vector<RecordType> table;
    return table;
}

}  // namespace

void RecordTypeRegistry::Register(RecordType type) {
    auto& table = Table();
    if (std::find(table.begin(), table.end(), type) == table.end()) {
        table.push_back(std::move(type));
    }
}

std::vector<RecordType> RecordTypeRegistry::InNamespace(const std::string& nameSpace) {
    std::vector<RecordType> out;
    for (const auto& type : Table()) {
        if (type.nameSpace == nameSpace) {
            out.push_back(type);
        }
    }
    return out;
}

void RecordTypeRegistry::Clear() {
    Table().clear();
}

}  // namespace Vare
