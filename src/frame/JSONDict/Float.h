#pragma once

#include <cstdint>
#include <string>

#include "frame/IJSONDict.h"
#include "frame/OrderedMap.h"

namespace Vare::JSONDict {

// A map text → float; a member that is not numeric reads as 0.
class Float : public OrderedMap<float>, public IJSONDict {
public:
    Float() = default;
    // From a JSON object; a text that is not JSON, or not an object, gives an empty map.
    // A repeated key is the map's duplicate-key failure (std::invalid_argument).
    explicit Float(const std::string& json);

    std::string ToJSON() const override;
};

}  // namespace Vare::JSONDict
