#pragma once

#include <cstdint>
#include <string>

#include "frame/IJSONDict.h"
#include "frame/OrderedMap.h"

namespace Vare::JSONDict {

// A map text → text; a member's value is kept as its compact JSON text, so a string keeps its quotes.
class String : public OrderedMap<std::string>, public IJSONDict {
public:
    String() = default;
    // From a JSON object; a text that is not JSON, or not an object, gives an empty map.
    // A repeated key is the map's duplicate-key failure (std::invalid_argument).
    explicit String(const std::string& json);

    std::string ToJSON() const override;
};

}  // namespace Vare::JSONDict
