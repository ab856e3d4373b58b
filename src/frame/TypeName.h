#pragma once

#include <string>
#include <typeinfo>

namespace Vare {

// The readable name of a type as the compiler spells it, namespaces included.
std::string DemangledName(const std::type_info& type);
// Drops the leading namespace or class qualifiers ("Vare::Foo<Vare::Bar>" gives "Foo<Vare::Bar>").
std::string WithoutNamespace(const std::string& qualifiedName);

// A class's own name without its namespace: what lookups by class name and messages use.
template <typename T>
std::string TypeName() {
    return WithoutNamespace(DemangledName(typeid(T)));
}

}  // namespace Vare
