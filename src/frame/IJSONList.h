#pragma once

#include <string>

namespace Vare {

// A list that writes itself as a compact JSON array.
class IJSONList {
public:
    virtual ~IJSONList() = default;
    virtual std::string ToJSON() const = 0;
};

}  // namespace Vare
