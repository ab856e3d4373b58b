#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "frame/IJSONList.h"

namespace Vare::JSONList {

// A list of 32-bit integers that reads and writes a JSON array.
class Int : public std::vector<int32_t>, public IJSONList {
public:
    Int() = default;
    // From a JSON array, each element read as an integer; anything else gives an empty list.
    explicit Int(const std::string& json);

    std::string ToJSON() const override;
};

}  // namespace Vare::JSONList
