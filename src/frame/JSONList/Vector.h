#pragma once

#include <string>
#include <vector>

#include "engine/core/Vector3.h"
#include "frame/IJSONList.h"

namespace Vare::JSONList {

// A list of three-float vectors that reads and writes a JSON array of three-element arrays.
class Vector : public std::vector<tessel::Vector3>, public IJSONList {
public:
    Vector() = default;
    // Each element's first three entries give x, y, z (missing ones 0); an element that is not an
    // array gives (0, 0, 0); a text that is not a JSON array gives an empty list.
    explicit Vector(const std::string& json);

    // Each component written as a JSON string holding the float's shortest text ("1.5", "2").
    std::string ToJSON() const override;
};

}  // namespace Vare::JSONList
