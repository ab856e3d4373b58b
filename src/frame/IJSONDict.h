#pragma once

#include <string>

namespace Vare {

// A map that writes itself as a compact JSON object.
class IJSONDict {
public:
    virtual ~IJSONDict() = default;
    virtual std::string ToJSON() const = 0;
};

}  // namespace Vare
