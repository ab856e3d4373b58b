/*
 * Converts between a vector list and nested JSON arrays, yielding one vector per outer element.
 */
#include "frame/JSONList/Vector.h"

#include "frame/JSONReading.h"
#include "frame/LogText.h"

namespace Vare::JSONList {

Vector::Vector(const std::string& json) {
    auto parsed = detail::ParseJSON(json);
    if (!parsed || !parsed->value.is_array()) {
        return;
    }
    for (const auto& element : parsed->value) {
        float parts[3] = {0.0f, 0.0f, 0.0f};
        if (element.is_array()) {
            // Both limits matter: [1, 2] gives (1, 2, 0), and a fourth entry is ignored.
            for (std::size_t i = 0; i < 3 && i < element.size(); ++i) {
                parts[i] = detail::FloatOf(element[i]);
            }
        }
        push_back({parts[0], parts[1], parts[2]});
    }
}

std::string Vector::ToJSON() const {
    nlohmann::ordered_json out = nlohmann::ordered_json::array();
    for (const auto& v : *this) {
        // The components are strings, which FloatOf can read back: (1.5, 2, 0) becomes
        // ["1.5","2","0"].
        out.push_back({FloatText(v.x), FloatText(v.y), FloatText(v.z)});
    }
    return detail::Compact(out);
}

}  // namespace Vare::JSONList
