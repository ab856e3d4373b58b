#include "frame/TypeName.h"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>

namespace Vare {

std::string DemangledName(const std::type_info& type) {
    int status = 0;
    std::unique_ptr<char, void (*)(void*)> name(abi::__cxa_demangle(type.name(), nullptr, nullptr, &status),
                                                std::free);
    return status == 0 && name ? std::string(name.get()) : std::string(type.name());
}

std::string WithoutNamespace(const std::string& qualifiedName) {
    // Only qualifiers before a template argument list belong to the class itself.
    std::size_t cut = qualifiedName.rfind("::", qualifiedName.find('<'));
    return cut == std::string::npos ? qualifiedName : qualifiedName.substr(cut + 2);
}

}  // namespace Vare
