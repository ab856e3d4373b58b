#pragma once

#include <string>
#include <typeindex>
#include <vector>

#include "frame/RecordType.h"
#include "frame/TypeName.h"

namespace Vare {

// Record types by group name, in the order they were registered. C++ cannot list a namespace's
// classes, so each group registers its types once, in declaration order, before a store reads them.
class RecordTypeRegistry {
public:
    RecordTypeRegistry() = delete;

    // Adds T to the group under its class name; registering the same type in a group again does nothing.
    template <typename T>
    static void Register(const std::string& nameSpace) {
        Register(RecordType{TypeName<T>(), nameSpace, std::type_index(typeid(T))});
    }
    static void Register(RecordType type);

    static std::vector<RecordType> InNamespace(const std::string& nameSpace);
    // Forgets every group (for tests).
    static void Clear();
};

}  // namespace Vare
