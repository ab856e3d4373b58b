#pragma once

#include <cstdint>
#include <string>

#include "frame/IJSONDict.h"
#include "frame/OrderedMap.h"

namespace Vare::JSONDict {

// A map text → 32-bit integer; a member that is not numeric reads as 0, a fraction is cut to its integer
// part.
class Int : public OrderedMap<int32_t>, public IJSONDict {
public:
    Int() = default;
    // From a JSON object; a text that is not JSON, or not an object, gives an empty map.
    // A repeated key is the map's duplicate-key failure (std::invalid_argument).
    explicit Int(const std::string& json);

    std::string ToJSON() const override;
};

}  // namespace Vare::JSONDict
